/*
 * Turns the vehicle's contacts into game results. The contact handlers act on the scene at once,
 * then use invoke with a method name to schedule DelayFail or DelayComplete. Those look up the
 * game manager only when they run, and do nothing if there is none. The names given to invoke must
 * match the ones registered in describe.
 */
#include "gameplay/PlayerScript.h"

#include "gameplay/GameManagerScript.h"
#include "gameplay/ParticleArrayScript.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"

using namespace kb;

void PlayerScript::describe(Describer& d) {
  d.method("DelayFail", &PlayerScript::DelayFail);
  d.method("DelayComplete", &PlayerScript::DelayComplete);
  d.method("HideWarningImage", &PlayerScript::HideWarningImage);
}

void PlayerScript::on_collision_enter(GameObject& other) {
  if (!other.compare_tag("Barrier") && !other.compare_tag("fail")) return;
  if (GameManagerScript* gm = GameManagerScript::instance.get()) {
    gm->ChanceCollision -= 1;
    if (gm->WarningSound) gm->WarningSound->play();
    if (gm->WarningSignImage) gm->WarningSignImage->set_active(true);
  }
  // Outside the manager check, so the failure is scheduled even if no warning could be shown.
  invoke("DelayFail", 1);
}

void PlayerScript::freeze() {
  // Forces no longer move a kinematic body, so the vehicle holds still while the delayed
  // completion is pending.
  if (auto* body = game_object().get_component<Rigidbody>()) body->set_kinematic(true);
}

void PlayerScript::on_trigger_enter(GameObject& other) {
  if (other.compare_tag("Finish_Point")) {
    if (GameObject* first = other.child(0)) first->set_active(true);
    freeze();
    invoke("DelayComplete", 2);
  }
  // Same ending as above, but with no child to show and a delay of 1 instead of 2.
  if (other.compare_tag("finish")) {
    freeze();
    invoke("DelayComplete", 1);
  }
  if (other.compare_tag("Lifter")) {
    if (auto* anim = other.get_component<Animator>()) anim->set_enabled(true);
  } else if (other.compare_tag("particle")) {
    log::info("point is trigger");
    if (ParticleArrayScript* chain = ParticleArrayScript::instance.get())
      chain->NextParticleEffect();
  }
}

void PlayerScript::DelayFail() {
  if (GameManagerScript* gm = GameManagerScript::instance.get()) gm->FailMethod();
}

void PlayerScript::DelayComplete() {
  if (GameManagerScript* gm = GameManagerScript::instance.get()) gm->CompeleteMethod();
}

void PlayerScript::HideWarningImage() {
  if (GameManagerScript* gm = GameManagerScript::instance.get())
    if (gm->WarningSignImage) gm->WarningSignImage->set_active(false);
}
