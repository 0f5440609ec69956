/*
 * Registers a loader that decodes an image file into a texture and wraps all of it in a sprite
 * named after the file, or returns nullptr when decoding fails.
 */
#include "engine/ui/SpriteLoader.h"

#include "engine/resources/Resources.h"
#include "engine/resources/Texture2D.h"
#include "engine/ui/Sprite.h"

void RegisterSpriteLoader() {
  Resources::RegisterLoader<Sprite>(
      "Sprite", {".png", ".jpg", ".jpeg"},
      [](const ResourceFile& file, std::string& error) -> std::shared_ptr<Sprite> {
        std::shared_ptr<Texture2D> texture = Texture2D::FromImage(file.bytes, file.name, error);
        if (!texture) return nullptr;
        return Sprite::Create(std::move(texture), file.name);
      });
}
