/*
 * Turns the stored integer answer into a text value and hands it to the video network as metadata.
 */
#include "ads/VideoConsent.h"

#include "platform/adnet/VideoAdNetwork.h"
#include "platform/engine/PrefStore.h"
#include "state/Keys.h"

void send_video_consent(kb::adnet::VideoAdNetwork& video, const kb::PrefStore& prefs) {
  kb::adnet::MetaData gdpr{"gdpr", {}};
  gdpr.set("consent", prefs.get_int(kb::keys::Agree) != 0 ? "true" : "false");
  video.set_metadata(gdpr);
}
