/*
 * Builds up an x angle frame by frame and writes it together with the y and z angles read in
 * Start.
 */
#include "stage/HelicopterController.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

void HelicopterController::Start() { defaultEulerAngles = transform()->eulerAngles(); }

void HelicopterController::Update() {
  // Scaled by frame time: at 90 degrees a second, half a second adds 45 at any frame rate.
  angle += rotateSpeed * Time::deltaTime();
  transform()->SetEulerAngles(Vector3(angle, defaultEulerAngles.y, defaultEulerAngles.z));
}

void HelicopterController::FallHelicopter() {
  if (helicopterRigidbody) helicopterRigidbody->SetIsKinematic(false);
}
