// JNI helper: the process's Java VM, per-thread environments and method lookup that fails cleanly.
#include "engine/jni_helper.h"

#include <atomic>

#include "engine/log.h"

namespace eng {
namespace {

// Gives native code a JNI environment on any thread and looks up Java methods without leaving an
// exception pending. The VM pointer is set once for the process and is atomic because any thread
// may read it; until it is set, lookups fail quietly. A successful lookup hands the caller a class
// reference to drop with release().
std::atomic<JavaVM*> g_vm{nullptr};

bool lookup(JniMethodInfo& info, const char* classPath, const char* method, const char* signature,
            bool isStatic) {
  // Cleared first, so after a failure info holds nothing from an earlier lookup.
  info = JniMethodInfo();
  if (!classPath || !method || !signature) return false;
  JNIEnv* env = JniHelper::getEnv();
  if (!env) return false;
  jclass cls = env->FindClass(classPath);
  bool thrown = JniHelper::clearException(env);   // always: a failed lookup leaves one pending
  if (!cls || thrown) {
    if (cls) env->DeleteLocalRef(cls);
    log("JNI: class \"%s\" not found", classPath);
    return false;
  }
  jmethodID id = isStatic ? env->GetStaticMethodID(cls, method, signature)
                          : env->GetMethodID(cls, method, signature);
  // A missing method also leaves an exception pending, and most JNI calls are not allowed until it
  // is cleared.
  thrown = JniHelper::clearException(env);
  if (!id || thrown) {
    log("JNI: %smethod %s.%s%s not found", isStatic ? "static " : "", classPath, method, signature);
    env->DeleteLocalRef(cls);
    return false;
  }
  info.env = env;
  // Ownership of the local reference passes to the caller here; the failure paths above delete it
  // themselves.
  info.classID = cls;
  info.methodID = id;
  return true;
}

}  // namespace

// A second call does nothing, as classID is null by then. Call it on the thread that did the
// lookup, since local references belong to one thread.
void JniMethodInfo::release() {
  if (env && classID) env->DeleteLocalRef(classID);
  classID = nullptr;
  methodID = nullptr;
}

void JniHelper::setJavaVM(JavaVM* vm) { g_vm = vm; }
JavaVM* JniHelper::getJavaVM() { return g_vm; }

// An environment is valid only on its own thread, so it is asked for each time and must not be
// stored for another.
JNIEnv* JniHelper::getEnv() {
  JavaVM* vm = g_vm;
  if (!vm) return nullptr;
  JNIEnv* env = nullptr;
  jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
  if (rc == JNI_OK) return env;
  if (rc == JNI_EDETACHED) {
    // A thread started by native code is unknown to the VM until attached; later calls on it then
    // succeed at GetEnv.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    log("JNI: cannot attach the thread to the Java VM");
    return nullptr;
  }
  log("JNI: unsupported JNI version");
  return nullptr;
}

bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                    const char* signature) {
  return lookup(info, classPath, method, signature, true);
}

bool JniHelper::getMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                              const char* signature) {
  return lookup(info, classPath, method, signature, false);
}

// Copies the characters and releases the VM's buffer before returning; s itself stays the
// caller's. Null or failure gives "".
std::string JniHelper::jstring2string(jstring s) {
  if (!s) return "";
  JNIEnv* env = getEnv();
  if (!env) return "";
  const char* chars = env->GetStringUTFChars(s, nullptr);
  if (!chars) {
    clearException(env);
    return "";
  }
  std::string out(chars);
  env->ReleaseStringUTFChars(s, chars);
  return out;
}

// Returns a local reference that the caller owns, or null. The text ends at the first zero byte,
// as it is passed as a C string.
jstring JniHelper::newStringUTF(JNIEnv* env, const std::string& s) {
  if (!env) return nullptr;
  jstring js = env->NewStringUTF(s.c_str());
  if (!js) clearException(env);
  return js;
}

// Returns true if an exception was pending, which lookup treats as a failure even when a result
// came back.
bool JniHelper::clearException(JNIEnv* env) {
  if (!env || !env->ExceptionCheck()) return false;
  env->ExceptionClear();
  return true;
}

}  // namespace eng
