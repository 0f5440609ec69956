// Makes the engine's own types known to scene files, templates and Resources.
//
// RegisterEngineTypes() registers every engine component with the
// ComponentRegistry under its class name (MeshFilter, MeshRenderer,
// SkinnedMeshRenderer, Camera, LineRenderer, ParticleSystem, Animator,
// AudioSource, Rigidbody, BoxCollider, SphereCollider, CapsuleCollider,
// CharacterJoint, ProceduralRope, and the UI widgets through RegisterUiTypes)
// and every asset kind with a loader (BuiltinAssets: Material, Mesh,
// AnimatorController, AnimationClip, Avatar, plus the diagnosing resolver
// loaders of Texture2D, AudioClip and TextAsset; Sprite from engine/ui) and
// the object template loader.
//
// Call once at program start, before scenes load (the scindra program and the
// tests do); calling it again changes nothing. Main thread only.
#pragma once

void RegisterEngineTypes();

// The UI widget components of engine/ui (RectTransform, Canvas, CanvasScaler,
// CanvasGroup, Image, Text, Button, Toggle, ToggleGroup, Dropdown,
// EventTrigger, EventSystem) and sprites by resource path. RegisterEngineTypes
// calls it; idempotent.
void RegisterUiTypes();
