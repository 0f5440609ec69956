/*
 * Hands the component types of the stages to ComponentRegistry, one Register call for each type.
 * Many of the component headers only forward-declare the types their Handle fields point to, such
 * as Rigidbody in WeightController.h or WobbleController in Stage9Controller.h. Those types must
 * be complete where a component is registered, which is why engine headers are included here
 * although no engine component is registered.
 */
#include "stage/StageTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "stage/BaseTouchController.h"
#include "stage/CameraMoveController.h"
#include "stage/CommonCharacterController.h"
#include "stage/FallLine.h"
#include "stage/HammerController.h"
#include "stage/HelicopterController.h"
#include "stage/HookController.h"
#include "stage/HorizontalFOVFitter.h"
#include "stage/PlayerAnimation.h"
#include "stage/PrismController.h"
#include "stage/Stage10BoardController.h"
#include "stage/Stage10Controller.h"
#include "stage/Stage11BoardController.h"
#include "stage/Stage11Controller.h"
#include "stage/Stage12BoardController.h"
#include "stage/Stage12Controller.h"
#include "stage/Stage1Controller.h"
#include "stage/Stage2BridgeController.h"
#include "stage/Stage2Controller.h"
#include "stage/Stage2PlayerController.h"
#include "stage/Stage2TouchController.h"
#include "stage/Stage7BoardController.h"
#include "stage/Stage7Controller.h"
#include "stage/Stage8Controller.h"
#include "stage/Stage9BoardController.h"
#include "stage/Stage9Controller.h"
#include "stage/StageTutorial.h"
#include "stage/TapController.h"
#include "stage/WeightController.h"
#include "stage/WobbleController.h"

void RegisterStageTypes() {
  ComponentRegistry::Register<HookController>();
  ComponentRegistry::Register<TapController>();
  // The base board is registered in its own right, beside the stage boards below, so it can be
  // used as a component without a subclass.
  ComponentRegistry::Register<BaseBoardController>();
  ComponentRegistry::Register<CommonCharacterController>();
  ComponentRegistry::Register<PlayerAnimation>();
  ComponentRegistry::Register<FallLine>();

  // Only concrete controllers are listed. The CommonStageController and StageBoardController
  // templates that several of them derive from have no entry of their own, and stages 3 to 6 have
  // no controller here.
  ComponentRegistry::Register<Stage1Controller>();
  ComponentRegistry::Register<Stage2Controller>();
  ComponentRegistry::Register<Stage7Controller>();
  ComponentRegistry::Register<Stage8Controller>();
  ComponentRegistry::Register<Stage9Controller>();
  ComponentRegistry::Register<Stage10Controller>();
  ComponentRegistry::Register<Stage11Controller>();
  ComponentRegistry::Register<Stage12Controller>();
  ComponentRegistry::Register<Stage7BoardController>();
  ComponentRegistry::Register<Stage9BoardController>();
  ComponentRegistry::Register<Stage10BoardController>();
  ComponentRegistry::Register<Stage11BoardController>();
  ComponentRegistry::Register<Stage12BoardController>();
  ComponentRegistry::Register<HammerController>();
  ComponentRegistry::Register<PrismController>();
  ComponentRegistry::Register<WobbleController>();
  ComponentRegistry::Register<HelicopterController>();
  ComponentRegistry::Register<WeightController>();
  // Registered as well as its subclass Stage2TouchController, as with the base board.
  ComponentRegistry::Register<BaseTouchController>();
  ComponentRegistry::Register<Stage2PlayerController>();
  ComponentRegistry::Register<Stage2TouchController>();
  ComponentRegistry::Register<Stage2BridgeController>();

  ComponentRegistry::Register<CameraMoveController>();
  ComponentRegistry::Register<HorizontalFOVFitter>();
  ComponentRegistry::Register<StageTutorial>();  // the tutorial hand of a teaching stage
}
