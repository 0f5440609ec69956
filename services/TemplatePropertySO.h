// The version of the project template and where its documents are.
#pragma once

#include <string>

#include "engine/reflect/SerializedFields.h"
#include "services/SingletonSettingsAsset.h"

// Offers the template's version and document locations as read-only text: the private strings are
// filled through the field list, and callers get const references into the cached asset.
// Engine::Reset drops that asset, so copy a string that must outlive it. Without a readable file,
// all are empty.
class TemplatePropertySO : public SingletonSettingsAsset<TemplatePropertySO> {
 public:
  const std::string& Version() const { return version; }
  const std::string& DocumentURL() const { return documentURL; }
  const std::string& DocumentURL_android() const { return documentURL_android; }
  const std::string& DocumentURL_iOS() const { return documentURL_iOS; }
  const std::string& DocumentURL_socialSDK() const { return documentURL_socialSDK; }

 private:
  std::string version;
  std::string documentURL;
  std::string documentURL_android;
  std::string documentURL_iOS;
  std::string documentURL_socialSDK;

 public:
  SCINDRA_FIELDS(TemplatePropertySO, version, documentURL, documentURL_android, documentURL_iOS,
                 documentURL_socialSDK)
};
