/*
 * Turns the outcome of a video ad into one log line whose severity rises from info for finished,
 * through warning for skipped, to error for failed.
 */
#include "ads/ShowResultLog.h"

#include "platform/engine/Log.h"

void log_show_result(kb::adnet::ShowResult result) {
  switch (result) {
    case kb::adnet::ShowResult::Finished:
      kb::log::info("Video completed - Offer a reward to the player");
      break;
    case kb::adnet::ShowResult::Skipped:
      kb::log::warning("Video was skipped - Do NOT reward the player");
      break;
    case kb::adnet::ShowResult::Failed:
      kb::log::error("Video failed to show");
      break;
  }
}
