// JNI calls of the bridge and their trace records. Built without a JDK, every call goes
// unanswered: the bridge only logs and traces.
#include "Bridge/BridgeCall.h"

#if TW_HAVE_JNI
#include "engine/jni_helper.h"
#endif
#include "engine/log.h"
#include "engine/trace.h"

namespace bridge {

void Trace(const std::string& op, const std::string& arg, const std::string& javaMethod) {
  eng::Trace::get().record("bridge", {eng::Trace::str("name", op), eng::Trace::str("arg", arg),
                                      eng::Trace::str("java", javaMethod)});
}

#if TW_HAVE_JNI
bool HaveJavaVM() { return eng::JniHelper::getJavaVM() != nullptr; }
#else
bool HaveJavaVM() { return false; }
#endif

// Without a VM no call can succeed, so that case gets only a debug line; with a VM, the lookup of
// the class or method failed and the normal log names both.
void Unanswered(const std::string& op, const std::string& arg, const char* cls, const char* method) {
  if (!HaveJavaVM()) {
    eng::logDebug("Bridge: %s(%s) - no Java host", op.c_str(), arg.c_str());
  } else {
    eng::log("Bridge: %s(%s) - %s.%s not found", op.c_str(), arg.c_str(), cls, method);
  }
}

#if TW_HAVE_JNI

// True means the method was found and called, even if it threw, since the exception is cleared
// afterwards.
bool CallStaticVoid(const char* cls, const char* method, const char* sig) {
  eng::JniMethodInfo mi;
  if (!eng::JniHelper::getStaticMethodInfo(mi, cls, method, sig)) return false;
  mi.env->CallStaticVoidMethod(mi.classID, mi.methodID);
  // A Java exception would otherwise stay pending on this thread, and most JNI functions must not
  // be called while one is.
  eng::JniHelper::clearException(mi.env);
  mi.release();
  return true;
}

bool CallStaticVoidString(const char* cls, const char* method, const char* sig, const std::string& arg) {
  eng::JniMethodInfo mi;
  if (!eng::JniHelper::getStaticMethodInfo(mi, cls, method, sig)) return false;
  jstring s = eng::JniHelper::newStringUTF(mi.env, arg);
  mi.env->CallStaticVoidMethod(mi.classID, mi.methodID, s);
  eng::JniHelper::clearException(mi.env);
  // Local references are freed by themselves only when native code returns to Java, so a
  // long-running native thread would pile them up.
  if (s) mi.env->DeleteLocalRef(s);
  mi.release();
  return true;
}

// Callers learn only whether the call was made: a null result still returns true, unlike in
// CallInstanceVoidOnStatic.
bool CallStaticObject(const char* cls, const char* method, const char* sig) {
  eng::JniMethodInfo mi;
  if (!eng::JniHelper::getStaticMethodInfo(mi, cls, method, sig)) return false;
  jobject result = mi.env->CallStaticObjectMethod(mi.classID, mi.methodID);
  eng::JniHelper::clearException(mi.env);
  if (result) mi.env->DeleteLocalRef(result);
  mi.release();
  return true;
}

// Both lookups use cls, so the getter has to return an instance of that same class.
bool CallInstanceVoidOnStatic(const char* cls, const char* getter, const char* getterSig,
                              const char* method) {
  eng::JniMethodInfo get;
  if (!eng::JniHelper::getStaticMethodInfo(get, cls, getter, getterSig)) return false;
  jobject obj = get.env->CallStaticObjectMethod(get.classID, get.methodID);
  eng::JniHelper::clearException(get.env);
  // obj is a local reference of its own and is still needed below, so it is deleted separately at
  // the end.
  get.release();
  // With no object the second call cannot be made, so the caller sees the same false as for a
  // missing method.
  if (!obj) return false;
  eng::JniMethodInfo call;
  bool ok = eng::JniHelper::getMethodInfo(call, cls, method, "()V");
  if (ok) {
    call.env->CallVoidMethod(obj, call.methodID);
    eng::JniHelper::clearException(call.env);
    call.release();
  }
  // Asks for the environment again because call is filled only when the lookup worked and has
  // already been released by then.
  if (JNIEnv* env = eng::JniHelper::getEnv()) env->DeleteLocalRef(obj);
  return ok;
}

#else  // no JDK: nothing to call

// Returning false, as for a method that is not found, sends callers down their usual unanswered
// path, so they need no build check of their own.
bool CallStaticVoid(const char*, const char*, const char*) { return false; }
bool CallStaticVoidString(const char*, const char*, const char*, const std::string&) { return false; }
bool CallStaticObject(const char*, const char*, const char*) { return false; }
bool CallInstanceVoidOnStatic(const char*, const char*, const char*, const char*) { return false; }

#endif

}  // namespace bridge
