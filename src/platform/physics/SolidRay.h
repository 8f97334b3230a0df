#pragma once
// Closest solid hit of a segment, exact for boxes and spheres (also inside compounds).
// Bullet's own convex casts lose precision on large shapes: wheel rays slip through a
// long ground box and the car sinks. Candidates come from the broadphase; triggers and
// one ignored object (a vehicle's own chassis) are skipped.
#include <btBulletDynamicsCommon.h>

namespace kb {

struct SolidRayHit {
  bool hit = false;
  btScalar fraction = 1;
  btVector3 point{0, 0, 0};
  btVector3 normal{0, 1, 0};
  const btCollisionObject* object = nullptr;
};

SolidRayHit cast_solid_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                           const btCollisionObject* ignore);

}  // namespace kb
