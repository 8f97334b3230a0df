#pragma once
// Closest solid hit of a segment, exact for boxes and spheres (also inside compounds).
// Bullet's own convex casts lose precision on large shapes: wheel rays slip through a
// long ground box and the car sinks. Candidates come from the broadphase; triggers and
// one ignored object (a vehicle's own chassis) are skipped.
//
// With a radius it sweeps a ball along the segment (a camera's clearance): shapes grow
// by the radius, boxes as a box a radius larger all round, which keeps the ball at
// least that far from the box everywhere and a little farther at its edges.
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
                           const btCollisionObject* ignore, btScalar radius = 0);

}  // namespace kb
