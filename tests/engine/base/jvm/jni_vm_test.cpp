// The JNI helper with a Java VM started in this process: lookups by class path, name and
// signature, failures that leave no exception pending, string conversion.
#include <gtest/gtest.h>

#include "engine/jni_helper.h"

// The VM handles its own faults (it uses SIGSEGV for null checks) and keeps its allocations
// until the process ends; neither is something the sanitizers should report here.
extern "C" const char* __asan_default_options() { return "handle_segv=0:detect_leaks=0:allow_user_segv_handler=1"; }
extern "C" const char* __lsan_default_suppressions() { return "leak:libjvm.so\nleak:libjli.so\nleak:libjava.so\n"; }

namespace {

class JniVm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    JavaVMOption opts[1];
    opts[0].optionString = const_cast<char*>("-Xrs");   // leave SIGINT / SIGTERM to us
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = opts;
    args.ignoreUnrecognized = JNI_TRUE;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) vm = nullptr;
    eng::JniHelper::setJavaVM(vm);
  }
  void SetUp() override {
    if (!vm) GTEST_SKIP() << "no Java VM could be started";
  }
  static JavaVM* vm;
};
JavaVM* JniVm::vm = nullptr;

TEST_F(JniVm, StaticAndInstanceMethodsAreFoundAndCallable) {
  eng::JniMethodInfo info;
  ASSERT_TRUE(eng::JniHelper::getStaticMethodInfo(info, "java/lang/System", "currentTimeMillis", "()J"));
  jlong ms = info.env->CallStaticLongMethod(info.classID, info.methodID);
  EXPECT_GT(ms, 0);
  info.release();
  EXPECT_EQ(info.classID, nullptr);

  JNIEnv* env = eng::JniHelper::getEnv();
  ASSERT_NE(env, nullptr);
  const std::string text = "Zahnfee \xc3\xa9t\xc3\xa9";
  jstring js = eng::JniHelper::newStringUTF(env, text);
  ASSERT_NE(js, nullptr);
  ASSERT_TRUE(eng::JniHelper::getMethodInfo(info, "java/lang/String", "length", "()I"));
  EXPECT_EQ(env->CallIntMethod(js, info.methodID), 11);
  info.release();
  EXPECT_EQ(eng::JniHelper::jstring2string(js), text);
  env->DeleteLocalRef(js);
}

TEST_F(JniVm, MissingClassesAndMethodsFailWithNoExceptionLeftPending) {
  struct Case {
    const char *cls, *method, *sig;
    bool isStatic;
  };
  const Case cases[] = {
      {"org/tindlewick/NoSuchActivity", "share", "()V", true},
      {"java/lang/System", "noSuchMethod", "()V", true},
      {"java/lang/System", "currentTimeMillis", "()I", true},   // wrong signature
      {"java/lang/String", "length", "()I", true},              // instance method asked as static
      {"java/lang/String", "noSuch", "()V", false},
      {"not a class path", "x", "()V", false},
  };
  JNIEnv* env = eng::JniHelper::getEnv();
  ASSERT_NE(env, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cls) + "." + c.method);
    eng::JniMethodInfo info;
    bool ok = c.isStatic ? eng::JniHelper::getStaticMethodInfo(info, c.cls, c.method, c.sig)
                         : eng::JniHelper::getMethodInfo(info, c.cls, c.method, c.sig);
    EXPECT_FALSE(ok);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());
  }
}

}  // namespace
