#include "slicing/SlicingTypes.h"

#include "cutting/Cutter.h"
#include "cutting/CutterTarget.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "slicing/Animation_seq.h"
#include "slicing/CutterController.h"
#include "slicing/RopeAttachment.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"

void RegisterSlicingTypes() {
  ComponentRegistry::Register<RopeController>();
  ComponentRegistry::Register<RopeBoneController>();
  ComponentRegistry::Register<CutterController>();
  ComponentRegistry::Register<Animation_seq>();
  ComponentRegistry::Register<RopeAttachment>();
}
