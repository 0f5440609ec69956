/*
 * Registers the slicing components with the component registry, one call per type. The component
 * headers supply the class definitions for the template arguments, and the engine and cutting
 * headers define types that those may only forward-declare, as RopeBoneController.h does with
 * Joint and Rigidbody.
 */
#include "slicing/SlicingTypes.h"

#include "cutting/cutter/Cutter.h"
#include "cutting/cutter/CutterTarget.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/ObjectTemplate.h"
#include "engine/scene/ComponentRegistry.h"
#include "slicing/Animation_seq.h"
#include "slicing/Blade.h"
#include "slicing/BladeController.h"
#include "slicing/CutterController.h"
#include "slicing/CutterTest.h"
#include "slicing/EnumeratorExecuteUpdater.h"
#include "slicing/PlaceTemplate.h"
#include "slicing/RopeAttachment.h"
#include "slicing/RopeBoneController.h"
#include "slicing/RopeController.h"
#include "slicing/Slicer.h"

// SlicerCutSequencer has no entry because it is a plain shared object and not a Script. The
// function keeps no state, so each call runs the whole list again.
void RegisterSlicingTypes() {
  ComponentRegistry::Register<RopeController>();
  ComponentRegistry::Register<RopeBoneController>();
  ComponentRegistry::Register<CutterController>();
  ComponentRegistry::Register<Animation_seq>();
  ComponentRegistry::Register<RopeAttachment>();
  ComponentRegistry::Register<PlaceTemplate>();
  ComponentRegistry::Register<Scindra::Demo::EnumeratorExecuteUpdater>();
  ComponentRegistry::Register<Scindra::Demo::Slicer>();
  ComponentRegistry::Register<Scindra::Demo::Blade>();
  ComponentRegistry::Register<Scindra::Demo::BladeController>();
  ComponentRegistry::Register<Scindra::Demo::CutterTest>();
}
