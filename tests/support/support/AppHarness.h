#pragma once
// What the app tests use: scratch folders, the reference server on a free loopback port, the
// rhythmpad program run as a child process, and PNG reading.

#include "support/Picture.h"
#include "support/ProgramRun.h"
#include "support/ScratchDir.h"
#include "support/ServerProcess.h"
