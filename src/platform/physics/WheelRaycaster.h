#pragma once
// Wheel rays of a raycast vehicle: the closest solid surface, skipping the chassis and
// trigger volumes, with exact hits on the long ground boxes of a course.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/SolidRay.h"

namespace kb {

class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btCollisionWorld* world, const btCollisionObject* chassis)
      : world_(world), chassis_(chassis) {}
  void* castRay(const btVector3& from, const btVector3& to,
                btVehicleRaycasterResult& result) override {
    SolidRayHit hit = cast_solid_ray(*world_, from, to, chassis_);
    if (!hit.hit) return nullptr;
    result.m_hitPointInWorld = hit.point;
    result.m_hitNormalInWorld = hit.normal;
    result.m_distFraction = hit.fraction;
    return const_cast<btCollisionObject*>(hit.object);
  }

 private:
  btCollisionWorld* world_;
  const btCollisionObject* chassis_;
};

}  // namespace kb
