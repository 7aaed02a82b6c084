/*
 * Registers a factory that builds the list of states for the procedure machine. Each run of the
 * factory makes new state objects and passes their ownership on in the returned list.
 */
#include "procedures/Procedures.h"

#include "procedures/ProcedureGameLevel.h"
#include "procedures/ProcedureLaunch.h"
#include "procedures/ProcedureLogOn.h"
#include "procedures/ProcedurePreload.h"
#include "procedures/ProcedureWorldMap.h"

namespace rp {

void InstallProcedures()
{
    // The lambda captures nothing, so it can run after this function has returned.
    ProcedureManager::SetProcedureFactory([] {
        ProcedureManager::StateList states;
        states.push_back(std::make_unique<ProcedureLaunch>());
        states.push_back(std::make_unique<ProcedureCheckVirsion>());
        states.push_back(std::make_unique<ProcedurePreload>());
        states.push_back(std::make_unique<ProcedureChangeScene>());
        states.push_back(std::make_unique<ProcedureLogOn>());
        states.push_back(std::make_unique<ProcedureEnterGame>());
        states.push_back(std::make_unique<ProcedureWorldMap>());
        states.push_back(std::make_unique<ProcedureGameLevel>());
        return states;
    });
}

} // namespace rp
