// Private to the bridge: the trace record of a call and the JNI calls by class, name, signature.
#pragma once

#include <string>

namespace bridge {

// Records the game-side operation in the trace (type "bridge") with its argument and the Java
// method it maps to.
void Trace(const std::string& op, const std::string& arg, const std::string& javaMethod);

// Log line for a call nobody answered (no VM, or class / method missing).
void Unanswered(const std::string& op, const std::string& arg, const char* cls, const char* method);

// Static void method with no argument or one Java string; false when not found or no VM.
bool CallStaticVoid(const char* cls, const char* method, const char* sig);
bool CallStaticVoidString(const char* cls, const char* method, const char* sig, const std::string& arg);
// Static method returning an object (released at once); false when not found or no VM.
bool CallStaticObject(const char* cls, const char* method, const char* sig);
// Static getter returning an object, then an instance void "()V" method on it.
bool CallInstanceVoidOnStatic(const char* cls, const char* getter, const char* getterSig,
                              const char* method);

bool HaveJavaVM();

}  // namespace bridge
