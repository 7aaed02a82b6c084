#pragma once

#include <string>

namespace rp::server {

// What every server process sets before it opens anything: a peer that closes mid-reply ends only
// its connection (SIGPIPE ignored), the files it makes are its user's alone (umask 077), and it
// may hold as many descriptors as the hard limit allows.
void PrepareServerProcess();

// Creates the data folder (and its parents) when missing and makes it the owner's alone: it holds
// the database and the device identifiers, which are credentials.
void MakePrivateFolder(const std::string& path);

} // namespace rp::server
