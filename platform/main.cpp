// main.cpp -- the entry point of glenmorven.
#include "kernel/failure.h"
#include "platform/program.h"

int main(int argc, char** argv) {
    err_InstallFaultHandlers();
    return program_Main(argc, argv, HOST_SDL);
}
