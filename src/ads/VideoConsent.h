#pragma once
// The player's stored consent, as the video network hears it.
namespace kb {
class PrefStore;
namespace adnet {
class VideoAdNetwork;
}
}  // namespace kb

// A "gdpr" record with "consent" "true" when "Agree" is stored and not 0, otherwise "false".
void send_video_consent(kb::adnet::VideoAdNetwork& video, const kb::PrefStore& prefs);
