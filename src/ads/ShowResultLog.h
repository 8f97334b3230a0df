#pragma once
// The log line for how a video ad ended, the same for either network's handler.
#include "platform/adnet/VideoAdNetwork.h"

void log_show_result(kb::adnet::ShowResult result);
