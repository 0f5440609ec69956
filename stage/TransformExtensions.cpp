/*
 * The setters read the world position, replace one coordinate and write the whole vector back; the
 * Add methods go through the matching setter.
 */
#include "stage/TransformExtensions.h"

void TransformExtensions::SetPosX(Transform& transform, float x) {
  Vector3 p = transform.position();
  p.x = x;
  transform.SetPosition(p);
}

void TransformExtensions::SetPosY(Transform& transform, float y) {
  Vector3 p = transform.position();
  p.y = y;
  transform.SetPosition(p);
}

void TransformExtensions::SetPosZ(Transform& transform, float z) {
  Vector3 p = transform.position();
  p.z = z;
  transform.SetPosition(p);
}

void TransformExtensions::AddPosX(Transform& transform, float x) {
  // With x at 2, adding 0.5 sets 2.5; y and z stay.
  SetPosX(transform, transform.position().x + x);
}
void TransformExtensions::AddPosY(Transform& transform, float y) {
  SetPosY(transform, transform.position().y + y);
}
void TransformExtensions::AddPosZ(Transform& transform, float z) {
  SetPosZ(transform, transform.position().z + z);
}
