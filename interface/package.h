// The property package interface: the exported functions and the state they share.
// Chief header of the folder.
#pragma once

#include "interface/alternative_interface.h"
#include "interface/interface_state.h"
#include "platform/kelmar.h"
