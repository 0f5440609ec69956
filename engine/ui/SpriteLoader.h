// Lets resource paths name sprites: "UI/Play" loads UI/Play.png (or .jpg,
// .jpeg) as a sprite over the whole picture, so scene files and settings
// assets can hold `std::shared_ptr<Sprite>` fields. Call once at start-up,
// before scenes load; idempotent. Thread-safety as Resources.
#pragma once

void RegisterSpriteLoader();
