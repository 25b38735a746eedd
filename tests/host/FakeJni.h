// Test helper: a JNI environment without a JVM. It knows a few classes with static methods and
// declared natives, raises Java exceptions the way the JVM does (class or method not found, a
// method that throws), counts local references, and notes every call made through it, and any
// call made while an exception is pending (which a real JVM forbids).
#pragma once

#include <jni.h>

#include <cstdarg>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace vp::host::test {

// Fills a JNI function table with captureless lambdas that find their way back to the owning
// object through the environment pointer and work on its private state. A test first declares
// classes, static methods and natives, then hands env() to the code under test and reads events,
// registered, stringArguments and liveLocalRefs() afterwards. Lookups and calls share one pending
// exception, which stays set until ExceptionClear or until another raise replaces it. Class,
// method and string handles are plain addresses of objects held here, so they must not be used
// after this object is gone.
class FakeJni {
public:
    FakeJni() {
        table_.FindClass = [](JNIEnv* e, const char* name) { return self(e).findClass(name); };
        // The exception functions and DeleteLocalRef skip the pending check, because JNI allows
        // them while an exception is pending.
        table_.ExceptionCheck = [](JNIEnv* e) -> jboolean { return self(e).pending_ != nullptr; };
        table_.ExceptionOccurred = [](JNIEnv* e) { return self(e).exceptionOccurred(); };
        table_.ExceptionClear = [](JNIEnv* e) {
            self(e).events.push_back("ExceptionClear");
            self(e).pending_ = nullptr;
        };
        table_.DeleteLocalRef = [](JNIEnv* e, jobject o) { self(e).deleteLocalRef(o); };
        table_.GetStaticMethodID = [](JNIEnv* e, jclass c, const char* n, const char* s) {
            return self(e).getStaticMethodId(c, n, s);
        };
        // The V forms are the ones filled in because the C++ wrappers in jni.h forward their
        // variadic calls to them.
        table_.CallStaticBooleanMethodV = [](JNIEnv* e, jclass, jmethodID m, va_list) {
            return self(e).callStatic(m, nullptr);
        };
        table_.CallStaticVoidMethodV = [](JNIEnv* e, jclass, jmethodID m, va_list args) {
            FakeJni& jni = self(e);
            auto* method = reinterpret_cast<Method*>(m);
            jstring argument = nullptr;
            // One argument is read, and only if the signature names a String, since va_arg on an
            // absent argument is undefined. The String must therefore be the first parameter.
            if (method->sig.find("Ljava/lang/String;") != std::string::npos) {
                argument = va_arg(args, jstring);
            }
            jni.callStatic(m, argument);
        };
        table_.NewString = [](JNIEnv* e, const jchar* chars, jsize length) {
            FakeJni& jni = self(e);
            jni.checkNoPending("NewString");
            return static_cast<jstring>(
                jni.newObject(Kind::String, "",
                              std::u16string(reinterpret_cast<const char16_t*>(chars), length)));
        };
        table_.GetStringLength = [](JNIEnv*, jstring s) {
            return static_cast<jsize>(object(s)->text.size());
        };
        // Hands out the object's own buffer, not a copy, so ReleaseStringChars has nothing to
        // free.
        table_.GetStringChars = [](JNIEnv*, jstring s, jboolean*) {
            return reinterpret_cast<const jchar*>(object(s)->text.c_str());
        };
        table_.ReleaseStringChars = [](JNIEnv*, jstring, const jchar*) {};
        // Whatever the object is, its class comes back as Throwable. The result counts as a new
        // local reference that the caller has to delete.
        table_.GetObjectClass = [](JNIEnv* e, jobject) {
            return static_cast<jclass>(self(e).newObject(Kind::Class, "java/lang/Throwable"));
        };
        // Only toString is known. Other names give null without raising an exception.
        table_.GetMethodID = [](JNIEnv* e, jclass, const char* name, const char*) -> jmethodID {
            self(e).checkNoPending("GetMethodID");
            return std::string(name) == "toString" ? reinterpret_cast<jmethodID>(&toString_)
                                                   : nullptr;
        };
        // The method id is ignored: the result is the object's name, which for a throwable is its
        // description. Each char is widened on its own, so descriptions should be plain ASCII.
        table_.CallObjectMethodV = [](JNIEnv* e, jobject o, jmethodID, va_list) {
            FakeJni& jni = self(e);
            std::u16string text(object(o)->name.begin(), object(o)->name.end());
            return jni.newObject(Kind::String, "", text);
        };
        table_.RegisterNatives = [](JNIEnv* e, jclass c, const JNINativeMethod* m, jint n) {
            return self(e).registerNatives(c, m, n);
        };
        // Must point at this object's own table and owner; a copy would still refer to the
        // original, hence the deleted copy operations.
        env_.functions = &table_;
        env_.owner = this;
    }
    FakeJni(const FakeJni&) = delete;
    FakeJni& operator=(const FakeJni&) = delete;

    JNIEnv* env() { return &env_; }

    // Indexing creates the empty entry that findClass looks for; adding a class again keeps its
    // methods.
    void addClass(const std::string& path) { classes_[path]; }
    // `throws` non-empty: the method raises an exception described by that text.
    void addStaticMethod(const std::string& cls, const std::string& name, const std::string& sig,
                         bool result = false, const std::string& throws = "") {
        classes_[cls].push_back({name, sig, result, throws});
    }
    // Only the key's presence counts; the mapped int is unused.
    void declareNative(const std::string& cls, const std::string& name, const std::string& sig) {
        natives_[cls + "." + name + sig];
    }

    // "FindClass X", "GetStaticMethodID X.name sig", "Call name", "ExceptionClear",
    // "DeleteLocalRef X", "NewString", and "PENDING WHAT" for a call made with an exception
    // pending.
    std::vector<std::string> events;
    // The string arguments handed to the static methods, in order.
    std::vector<std::u16string> stringArguments;
    // Registered natives: "name sig" -> entry point.
    std::map<std::string, void*> registered;

    // Sums references, not objects: a throwable fetched twice by ExceptionOccurred and deleted
    // once still counts 1.
    int liveLocalRefs() const {
        int n = 0;
        for (const Object& o : objects_)
            n += o.refs;
        return n;
    }
    bool exceptionPending() const { return pending_ != nullptr; }
    static std::u16string text(jobject o) { return object(o)->text; }

private:
    enum class Kind { Class, String, Throwable };
    struct Object {
        Kind kind;
        std::string name;  // class path, or the throwable's description
        std::u16string text;
        int refs = 0;
    };
    struct Method {
        std::string name, sig;
        bool result;
        std::string throws;
    };
    struct Env : JNIEnv {
        FakeJni* owner;
    };

    // Valid only for the pointer from env(), as the downcast relies on the JNIEnv being the base
    // of an Env.
    static FakeJni& self(JNIEnv* e) { return *static_cast<Env*>(e)->owner; }
    static Object* object(jobject o) { return reinterpret_cast<Object*>(o); }

    // Objects are never erased, so a handle still points at readable data after its last reference
    // is deleted.
    jobject newObject(Kind kind, std::string name, std::u16string text = {}, int refs = 1) {
        objects_.push_back({kind, std::move(name), std::move(text), refs});
        return reinterpret_cast<jobject>(&objects_.back());
    }
    // The throwable starts with 0 references, because a pending exception is not a local reference
    // until ExceptionOccurred hands one out.
    void raise(const std::string& description) {
        pending_ = object(newObject(Kind::Throwable, description, {}, 0));
    }
    // Only notes the violation; the call then goes on as usual, so a test sees it in events.
    void checkNoPending(const char* what) {
        if (pending_)
            events.push_back(std::string("PENDING ") + what);
    }

    jclass findClass(const char* name) {
        checkNoPending("FindClass");
        events.push_back(std::string("FindClass ") + name);
        if (!classes_.count(name)) {
            raise(std::string("java.lang.NoClassDefFoundError: ") + name);
            return nullptr;
        }
        // Each lookup makes a new reference, so finding the same class twice needs two deletes.
        return static_cast<jclass>(newObject(Kind::Class, name));
    }
    jthrowable exceptionOccurred() {
        if (!pending_)
            return nullptr;
        ++pending_->refs;
        return reinterpret_cast<jthrowable>(pending_);
    }
    // Null is ignored. Deleting a class X twice after one FindClass logs "DeleteLocalRef X", then
    // "DeleteLocalRef X" again followed by "BAD DeleteLocalRef"; the count stays at 0 and never
    // goes negative.
    void deleteLocalRef(jobject o) {
        if (!o)
            return;
        Object* obj = object(o);
        if (obj->kind == Kind::Class)
            events.push_back("DeleteLocalRef " + obj->name);
        if (obj->refs <= 0) {
            events.push_back("BAD DeleteLocalRef");
            return;
        }
        --obj->refs;
    }
    jmethodID getStaticMethodId(jclass c, const char* name, const char* sig) {
        checkNoPending("GetStaticMethodID");
        const std::string& cls = object(c)->name;
        events.push_back("GetStaticMethodID " + cls + "." + name + " " + sig);
        // Name and signature must both match exactly, so overloads stay distinct; the first match
        // wins.
        for (Method& m : classes_[cls]) {
            if (m.name == name && m.sig == sig)
                return reinterpret_cast<jmethodID>(&m);
        }
        raise(std::string("java.lang.NoSuchMethodError: ") + name);
        return nullptr;
    }
    // The call and its argument are recorded before the exception is raised, so a throwing method
    // still shows up in both lists. The configured result is returned even then.
    jboolean callStatic(jmethodID id, jstring argument) {
        checkNoPending("CallStatic");
        auto* m = reinterpret_cast<Method*>(id);
        events.push_back("Call " + m->name);
        if (argument)
            stringArguments.push_back(object(argument)->text);
        if (!m->throws.empty())
            raise(m->throws);
        return m->result ? JNI_TRUE : JNI_FALSE;
    }
    // Stops at the first undeclared native, keeping those before it: with the second of three
    // undeclared, only the first is in registered.
    jint registerNatives(jclass c, const JNINativeMethod* methods, jint n) {
        checkNoPending("RegisterNatives");
        for (jint i = 0; i < n; ++i) {
            std::string key = object(c)->name + "." + methods[i].name + methods[i].signature;
            if (!natives_.count(key)) {
                raise(std::string("java.lang.NoSuchMethodError: ") + methods[i].name);
                return JNI_ERR;
            }
            // The class is left out of this key, so the same name and signature in two classes
            // share one entry, and the later registration wins.
            registered[std::string(methods[i].name) + " " + methods[i].signature] =
                methods[i].fnPtr;
        }
        return JNI_OK;
    }

    // Value-initialised, so entries the constructor does not set are null and calling one crashes.
    JNINativeInterface_ table_{};
    Env env_{};
    // A deque, because method ids are addresses of its elements and push_back must not move them;
    // objects_ is one for the same reason.
    std::map<std::string, std::deque<Method>> classes_;
    std::map<std::string, int> natives_;
    std::deque<Object> objects_;
    Object* pending_ = nullptr;
    // Only its address matters, as a non-null method id.
    static inline int toString_ = 0;
};

}  // namespace vp::host::test
