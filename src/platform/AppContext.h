#pragma once

// The application context: the owner of every process-wide object (the
// configuration store, the metrics, the bridge registry, the managers of
// saved and read items, the ad configuration, the streaming service, the
// installed application, ...). Each class keeps its one object here, keyed by
// a type of its own, instead of in a function-local static:
//
//   namespace { struct Slot { std::shared_ptr<Thing> thing; }; }
//   std::shared_ptr<Thing> Thing::instance() {
//       auto& slot = platform::AppContext::current().get<Slot>();
//       ...
//   }
//
// An object is made on first use (safely when threads race for it; the
// first one makes it, the others wait) and destroyed, newest first, when the
// context is cleared or destroyed. get() answers a reference, good while the
// context keeps the object; code that may run on another thread while the
// context is cleared holds shared() for the length of its use instead.
//
// The platform owns one context and makes it current when installed; without
// an installed platform the current context is a process default, which the
// test support renews for every test.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velmo::platform {

class AppContext {
  public:
    AppContext();
    // Clears the context.
    ~AppContext();
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The object of type T, default-constructed on first use.
    template <class T>
    T& get() {
        return get<T>([] { return std::make_shared<T>(); });
    }
    // The object of type T, made by make() (answering a shared_ptr<T> or a
    // unique_ptr<T>) on first use; make() may use the context itself.
    template <class T, class Make>
    T& get(Make&& make) {
        return *shared<T>(std::forward<Make>(make));
    }
    template <class T>
    std::shared_ptr<T> shared() {
        return shared<T>([] { return std::make_shared<T>(); });
    }
    template <class T, class Make>
    std::shared_ptr<T> shared(Make&& make) {
        auto thunk = [](void* maker) -> std::shared_ptr<void> {
            return std::shared_ptr<T>((*static_cast<std::remove_reference_t<Make>*>(maker))());
        };
        void* maker = const_cast<void*>(static_cast<const void*>(std::addressof(make)));
        return std::static_pointer_cast<T>(find(typeid(T), maker, thunk));
    }

    // Whether an object of type T exists (without making one).
    template <class T>
    bool has() {
        return contains(typeid(T));
    }

    // Destroys every object, newest first, each outside the context's lock
    // (a destructor may use the context; what it makes anew is destroyed
    // too). The context stays usable.
    void clear();

    // The current context: the installed one, else the process default.
    static AppContext& current();
    // Makes the context current (not owned); nullptr returns to the default.
    static void install(AppContext* context);
    // Clears the process default and replaces it by a fresh one (made on
    // next use). The test support calls it around every test.
    static void renewDefault();

  private:
    using Thunk = std::shared_ptr<void> (*)(void* maker);

    struct Entry {
        std::shared_ptr<void> object;
        // The thread making the object, while it is being made.
        std::thread::id maker;
    };

    std::shared_ptr<void> find(std::type_index type, void* maker, Thunk thunk);
    bool contains(std::type_index type);

    std::shared_mutex lock_;
    std::condition_variable_any made_;
    std::unordered_map<std::type_index, Entry> entries_;
    // Types in the order their objects were made.
    std::vector<std::type_index> order_;
};

}  // namespace velmo::platform
