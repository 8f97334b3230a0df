#pragma once
// The Bullet objects behind a RaycastVehicle. Only the physics library's sources include it.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include "platform/physics/RaycastVehicle.h"
#include "platform/physics/WheelRaycaster.h"

namespace kb {

struct RaycastVehicle::Parts {
  Parts(btCollisionWorld* world, btRigidBody* chassis)
      : raycaster(world, chassis),
        vehicle(btRaycastVehicle::btVehicleTuning(), chassis, &raycaster) {
    vehicle.setCoordinateSystem(0, 1, 2);
  }
  WheelRaycaster raycaster;  // before the vehicle that casts with it
  btRaycastVehicle vehicle;
};

}  // namespace kb
