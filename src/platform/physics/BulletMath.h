/*
 * Copies vectors, quaternions and poses component by component between the two libraries, with no
 * change of axes or units; w stays last in a quaternion.
 */
#pragma once
// Conversions between the engine's vectors and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "platform/engine/Math.h"

namespace kb {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }

}  // namespace kb
