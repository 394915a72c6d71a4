// fd_machine.cpp -- the front end's screen machine state.
#include "frontend/fd_machine.h"

#include "strategy/screens/rm_frame.h"

fd_Machine gFd;

uint16_t fd_LeftHeld() { return gRmScreen.leftHeldFrames; }
uint16_t fd_RightHeld() { return gRmScreen.rightHeldFrames; }
