/*
 * Finds the first thing a segment, or a ball swept along it, runs into. cast_solid_ray hands the
 * broadphase a Candidates callback, whose process tests each reported object and keeps the nearest
 * hit in best. ray_shape solves boxes and spheres by formula, and an object whose own shape is of
 * another type goes to Bullet's tests instead. Results are fractions of the segment: 0 to 1 is a
 * hit, -1 a miss and -2 a type left to Bullet.
 */
#include "platform/physics/SolidRay.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cmath>

namespace kb {

namespace {

// Fraction along from->to of the first entry into the shape (local frame), or -1.
btScalar ray_shape(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
                   const btVector3& to, btScalar grow, btVector3& normal);

// Clips the segment against the three pairs of faces in the box's own frame, where the box is
// axis-aligned; fractions are the same in both frames. With half extent 1 on x and a segment from
// x = -3 to x = 1, it enters at (-1 + 3) / 4 = 0.5, with a normal along -x.
btScalar ray_box(const btBoxShape* box, const btTransform& xf, const btVector3& from,
                 const btVector3& to, btScalar grow, btVector3& normal) {
  btTransform inv = xf.inverse();
  btVector3 a = inv * from, b = inv * to;
  btVector3 d = b - a;
  btVector3 h = box->getHalfExtentsWithMargin() + btVector3(grow, grow, grow);
  btScalar t0 = 0, t1 = 1;
  int axis = -1;
  btScalar sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A segment parallel to these faces never crosses them, and dividing by its near-zero step
    // would blow up: it either lies between them or misses.
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (a[i] < -h[i] || a[i] > h[i]) return -1;
      continue;
    }
    btScalar inv_d = 1 / d[i];
    btScalar ta = (-h[i] - a[i]) * inv_d, tb = (h[i] - a[i]) * inv_d;
    btScalar s = -1;  // entering through the -h face
    if (ta > tb) {
      std::swap(ta, tb);
      s = 1;
    }
    if (ta > t0) {
      t0 = ta;
      axis = i;
      sign = s;
    }
    if (tb < t1) t1 = tb;
    // Entry after exit is a miss; a box behind the start also ends here, as its exit fraction is
    // negative.
    if (t0 > t1) return -1;
  }
  if (axis < 0) return -1;  // starts inside: no entry, as Bullet reports it
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  normal = xf.getBasis() * n;
  return t0;
}

// Takes the smaller root of a*t*t + 2*b*t + k = 0; the 2 on b is why disc has no factor 4. Radius
// 1 at the origin, from x = -3 to x = 1: a = 16, b = -12, k = 8, disc = 16, so t = (12 - 4) / 16 =
// 0.5.
btScalar ray_sphere(const btSphereShape* sphere, const btTransform& xf, const btVector3& from,
                    const btVector3& to, btScalar grow, btVector3& normal) {
  btVector3 c = xf.getOrigin();
  btVector3 d = to - from, m = from - c;
  btScalar r = sphere->getRadius() + grow;
  btScalar a = d.dot(d), b = m.dot(d), k = m.dot(m) - r * r;
  if (a < btScalar(1e-12) || k <= 0) return -1;  // degenerate, or starts inside
  btScalar disc = b * b - a * k;
  if (disc < 0) return -1;
  btScalar t = (-b - std::sqrt(disc)) / a;
  if (t < 0 || t > 1) return -1;
  normal = (from + d * t - c).normalized();
  return t;
}

btScalar ray_shape(const btCollisionShape* shape, const btTransform& xf, const btVector3& from,
                   const btVector3& to, btScalar grow, btVector3& normal) {
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
      return ray_box(static_cast<const btBoxShape*>(shape), xf, from, to, grow, normal);
    case SPHERE_SHAPE_PROXYTYPE:
      return ray_sphere(static_cast<const btSphereShape*>(shape), xf, from, to, grow, normal);
    case COMPOUND_SHAPE_PROXYTYPE: {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      btScalar best = -1;
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        btVector3 n;
        btScalar t = ray_shape(compound->getChildShape(i), xf * compound->getChildTransform(i),
                               from, to, grow, n);
        if (t >= 0 && (best < 0 || t < best)) {
          best = t;
          normal = n;
        }
      }
      return best;
    }
    default:
      return -2;  // not handled here
  }
}

struct Candidates : btBroadphaseRayCallback {
  Candidates(btCollisionWorld& world, const btVector3& from, const btVector3& to,
             const btCollisionObject* ignore, btScalar radius)
      : world_(world), from_(from), to_(to), ignore_(ignore), radius_(radius) {
    btVector3 dir = (to - from).normalized();
    // The broadphase tests bounds with the inverse direction and its signs; a zero component gets
    // a huge inverse in place of a division by zero.
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }

  // Returns true even after a hit, so the walk goes on: candidates need not come in order of
  // distance, and a later one may be nearer.
  bool process(const btBroadphaseProxy* proxy) override {
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == ignore_ || !obj->hasContactResponse()) return true;
    btVector3 n;
    btScalar t =
        ray_shape(obj->getCollisionShape(), obj->getWorldTransform(), from_, to_, radius_, n);
    if (t == -2 && radius_ > 0) {
      // Other shapes go through Bullet's own sweep of a ball.
      btSphereShape ball(radius_);
      btCollisionWorld::ClosestConvexResultCallback cb(from_, to_);
      btTransform from_xf(btQuaternion::getIdentity(), from_),
          to_xf(btQuaternion::getIdentity(), to_);
      btCollisionWorld::objectQuerySingle(
          &ball, from_xf, to_xf, const_cast<btCollisionObject*>(obj), obj->getCollisionShape(),
          obj->getWorldTransform(), cb, 0);
      if (!cb.hasHit()) return true;
      t = cb.m_closestHitFraction;
      n = cb.m_hitNormalWorld.normalized();
    } else if (t == -2) {
      // Other shapes go through Bullet's own cast.
      btCollisionWorld::ClosestRayResultCallback cb(from_, to_);
      cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
      btTransform from_xf(btQuaternion::getIdentity(), from_),
          to_xf(btQuaternion::getIdentity(), to_);
      world_.rayTestSingle(from_xf, to_xf, const_cast<btCollisionObject*>(obj),
                           obj->getCollisionShape(), obj->getWorldTransform(), cb);
      if (!cb.hasHit()) return true;
      t = cb.m_closestHitFraction;
      n = cb.m_hitNormalWorld.normalized();
    }
    if (t >= 0 && (!best.hit || t < best.fraction)) {
      best.hit = true;
      best.fraction = t;
      best.normal = n;
      best.object = obj;
    }
    return true;
  }

  btCollisionWorld& world_;
  btVector3 from_, to_;
  const btCollisionObject* ignore_;
  btScalar radius_;
  SolidRayHit best;
};

}  // namespace

SolidRayHit cast_solid_ray(btCollisionWorld& world, const btVector3& from, const btVector3& to,
                           const btCollisionObject* ignore, btScalar radius) {
  Candidates c(world, from, to, ignore, radius);
  const btVector3 reach(radius, radius, radius);
  // Bounds are widened by the radius, so the ball also finds objects that its centre line passes
  // beside.
  world.getBroadphase()->rayTest(from, to, c, -reach, reach);
  // For a ball this is where its centre stands at contact, not the spot touched.
  if (c.best.hit) c.best.point = from.lerp(to, c.best.fraction);
  return c.best;
}

}  // namespace kb
