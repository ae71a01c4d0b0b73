// JNI support: the VM handed over by the load hook, the current thread's environment, static and
// instance method lookup by class path / name / signature, Java string conversion. Every failure
// (no VM, missing class or method) clears any pending Java exception and returns false.
#pragma once

#include <jni.h>

#include <string>

namespace eng {

struct JniMethodInfo {
  JNIEnv* env = nullptr;
  jclass classID = nullptr;      // a local reference; release with release()
  jmethodID methodID = nullptr;
  void release();                // deletes the class local reference
};

class JniHelper {
 public:
  static void setJavaVM(JavaVM* vm);
  static JavaVM* getJavaVM();
  static JNIEnv* getEnv();       // attaches the calling thread if needed; null without a VM
  static bool getStaticMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                                  const char* signature);
  static bool getMethodInfo(JniMethodInfo& info, const char* classPath, const char* method,
                            const char* signature);
  static std::string jstring2string(jstring s);
  static jstring newStringUTF(JNIEnv* env, const std::string& s);   // local reference
  static bool clearException(JNIEnv* env);   // true if one was pending
};

}  // namespace eng
