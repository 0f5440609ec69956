// The bridge to the Java side of an Android build: classes by name, static
// fields, instance and static method calls, and the release of references.
//
// The game reaches it only through `JavaClass` / `JavaObject`,
// which forward to the installed `JavaBridge`. On the desktop the installed
// bridge is `DesktopJavaBridge` (DesktopJavaBridge.h): it answers the few
// reads the vibration service makes with documented stand-ins and records
// every call. `RecordingJavaBridge` answers nothing: it logs and records every
// call, in order, and never pretends that a call reached Java. Reads and calls
// that would return a value fail with `JavaBridgeError`; calls without a
// result are recorded as not delivered. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

// One argument or result of a Java call.
using JavaValue = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string>;

std::string ToString(const JavaValue& value);

// A failed bridge operation (no Java on this platform, an unknown class, a
// Java exception). The text says which operation failed.
class JavaBridgeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An opaque reference to a Java class or object; 0 is null.
using JavaRef = int64_t;

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  virtual JavaRef FindClass(const std::string& className) = 0;
  virtual JavaValue GetStaticField(JavaRef cls, const std::string& field) = 0;
  // A static field that holds an object (the current activity, say).
  virtual JavaRef GetStaticObjectField(JavaRef cls, const std::string& field) = 0;
  virtual JavaValue CallStatic(JavaRef cls, const std::string& method,
                               const std::vector<JavaValue>& args) = 0;
  virtual JavaValue Call(JavaRef object, const std::string& method, const std::vector<JavaValue>& args) = 0;
  // An instance call whose result is an object.
  virtual JavaRef CallObject(JavaRef object, const std::string& method,
                             const std::vector<JavaValue>& args) = 0;
  virtual void Release(JavaRef ref) = 0;

  // The class of the engine's Java player, whose static "currentActivity" is
  // the running activity (as the Android build names it).
  static constexpr const char* kPlayerClass = "com.scindra.engine.ScindraPlayerActivity";

  // The bridge in use; the desktop stand-in unless another was installed.
  static JavaBridge& Current();
  // Installs `bridge` (nullptr: back to a fresh desktop stand-in).
  static void Install(std::shared_ptr<JavaBridge> bridge);
};

// The desktop stand-in: records every call and delivers none.
class RecordingJavaBridge : public JavaBridge {
 public:
  struct Call_ {
    std::string operation;  // "FindClass", "GetStatic", "CallStatic", "Call", "Release"
    std::string target;     // class name, or the class/object the call was made on
    std::string member;     // field or method name; empty for FindClass and Release
    std::vector<JavaValue> args;
    bool operator==(const Call_&) const = default;
  };

  JavaRef FindClass(const std::string& className) override;
  JavaValue GetStaticField(JavaRef cls, const std::string& field) override;
  JavaRef GetStaticObjectField(JavaRef cls, const std::string& field) override;
  JavaValue CallStatic(JavaRef cls, const std::string& method, const std::vector<JavaValue>& args) override;
  JavaValue Call(JavaRef object, const std::string& method, const std::vector<JavaValue>& args) override;
  JavaRef CallObject(JavaRef object, const std::string& method, const std::vector<JavaValue>& args) override;
  void Release(JavaRef ref) override;

  const std::vector<Call_>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 protected:
  std::string NameOf(JavaRef ref) const;
  // A new reference that stands for `name` (a class or an object).
  JavaRef NewRef(std::string name);
  // `delivered`: whether a stand-in answered the call (only for the log line).
  void Record(std::string operation, JavaRef on, std::string member, std::vector<JavaValue> args,
              bool delivered = false);

 private:
  // Every reference handed out names what it stands for, so records stay readable.
  std::vector<std::string> names_;
  std::vector<Call_> calls_;
};

// A Java class reference with the engine's usual shape. Releases its reference
// when disposed or destroyed.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(JavaRef ref) : ref_(ref) {}
  virtual ~JavaObject() { Dispose(); }
  JavaObject(JavaObject&& other) noexcept : ref_(other.ref_) { other.ref_ = 0; }
  JavaObject& operator=(JavaObject&& other) noexcept;
  JavaObject(const JavaObject&) = delete;
  JavaObject& operator=(const JavaObject&) = delete;

  JavaRef Ref() const { return ref_; }
  bool IsNull() const { return ref_ == 0; }

  template <typename T>
  T GetStatic(const std::string& field) const {
    return As<T>(JavaBridge::Current().GetStaticField(Checked(), field));
  }
  JavaObject GetStaticObject(const std::string& field) const {
    return JavaObject(JavaBridge::Current().GetStaticObjectField(Checked(), field));
  }
  template <typename... A>
  void CallStatic(const std::string& method, A... args) const {
    JavaBridge::Current().CallStatic(Checked(), method, {JavaValue(args)...});
  }
  template <typename R, typename... A>
  R CallStatic(const std::string& method, A... args) const {
    return As<R>(JavaBridge::Current().CallStatic(Checked(), method, {JavaValue(args)...}));
  }
  template <typename... A>
  void Call(const std::string& method, A... args) const {
    JavaBridge::Current().Call(Checked(), method, {JavaValue(args)...});
  }
  template <typename... A>
  JavaObject CallObject(const std::string& method, A... args) const {
    return JavaObject(JavaBridge::Current().CallObject(Checked(), method, {JavaValue(args)...}));
  }

  void Dispose();

 protected:
  JavaRef Checked() const;
  template <typename T>
  static T As(const JavaValue& v) {
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw JavaBridgeError("Java call returned " + ToString(v) + ", not the expected type");
  }

  JavaRef ref_ = 0;
};

class JavaClass : public JavaObject {
 public:
  explicit JavaClass(const std::string& className) : JavaObject(JavaBridge::Current().FindClass(className)) {}
};
