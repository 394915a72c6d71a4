// main.cpp -- the entry point of glenmorven.
#include "game/program.h"
#include "kernel/failure.h"
#include "kernel/kernel.h"

int main(int argc, char** argv) {
    err_InstallFaultHandlers();
    int status = program_Main(argc, argv, HOST_SDL);
    kernel_Destroy();
    return status;
}
