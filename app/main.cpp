/*
 * Installs system services and built-in update places before StartProgram runs ProgramEntry with
 * the arguments.
 */
#include "program.h"
#include "program_entry.h"
#include "services.h"
#include "update_places.h"

int main(int argc, char** argv)
{
    rt::InstallServices(rt::SystemServices());
    SetUpdatePlaces(BuiltInUpdatePlaces());
    return rt::StartProgram(argc, argv, ProgramEntry);
}
