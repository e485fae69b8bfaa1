#pragma once
// Reflection: every component type registers its name, fields and public
// operations once, next to its class. Scene files, UI event bindings and
// automation scripts all go through this.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/math/Math.h"

namespace eng {

using json = nlohmann::json;

// Raised when JSON does not fit a field. Lists and records catch it and put their index or field
// name in front, so the message reads as a path: a text in the third element of a list field
// "points" gives "points: [2]: expected a number".
struct FieldError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How references are read and written: by path in files and scripts, by
// instance id when objects are copied in memory.
struct FieldContext {
    // Either function may be empty. Reading then fails for a non-null reference, and writing falls
    // back to the object's name or, for an event binding, to its path.
    std::function<GameObject*(const json&)> resolveObject;
    std::function<json(const GameObject*)> writeObject;
};

// Enum types are listed as Int and Quat as Vector, following the JSON form they are stored in.
enum class FieldKind { Int, Float, Bool, String, Vector, Color, Ref, List, Record, Event };

// What a field means beyond its type, as its registration says.
struct FieldRules {
    // State the component computes while it runs (speeds, counters, finished
    // flags): scripts read and set it, scene files never carry it.
    bool runtime = false;
    // A reference the component cannot work without: a scene or template that
    // leaves it unset is reported once when it is built.
    bool required = false;
    // Numbers, and every number of a list of numbers.
    std::optional<double> least, most;
    // Vectors: every coordinate within +-within (0: no bound).
    double within = 0;
    // An integer that indexes this list field of the same component; -1 is
    // allowed for "none" when noneAllowed; size() is allowed when pastEnd (a
    // walk through the list that has finished).
    std::string indexInto;
    bool noneAllowed = false;
    bool pastEnd = false;

    bool limitsValue() const { return least || most || within > 0 || !indexInto.empty(); }
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    FieldKind elementKind = FieldKind::Int; // for lists
    int vectorSize = 0;                     // for vectors/colours
    std::function<void(void*, const json&, const FieldContext&)> set;
    std::function<json(const void*, const FieldContext&)> get;
    FieldRules rules;
};

struct TypeInfo;
// Empty when `value` is allowed for `f`, else what is wrong ("-5 is below 0").
// `owner` and `component` serve index rules (the list's current size); either
// may be null, and then index rules are not checked.
std::string checkFieldValue(const FieldInfo& f, const json& value, const TypeInfo* owner,
                            const void* component);

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view n) const;
};

struct OpInfo {
    std::string name;
    bool hasArg = false;
    FieldKind argKind = FieldKind::Int;
    // The component is cast to the registered class without a check, so it must come from a lookup
    // that matched this type. The result is null JSON for a void function.
    std::function<json(Component&, const json&, const FieldContext&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    unsigned hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    // Rules that join fields (a clock switched on needs time on it), for the
    // values a scene starts with: empty when they fit together, else what is
    // wrong. A running game may leave them behind (the clock runs out).
    std::vector<std::function<std::string(const Component&)>> checks;
    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    // The first complaint of `checks` about `c`, or empty.
    std::string checkComponent(const Component& c) const;
};

template <class T> struct FieldCodec; // json <-> T

// One slot for each C++ record type, filled by Registry::record. While it is null, reading such a
// record throws and writing gives an empty object.
template <class R> struct RecordRegistration { static inline RecordInfo* info = nullptr; };

namespace detail {
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type { using Elem = T; };
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
} // namespace detail

// The order of the tests matters: bool is also an integral type and would be listed as Int if it
// were not asked first. A type that matches none of the tests is taken to be a record.
template <class T> constexpr FieldKind fieldKindOf() {
    if constexpr (std::is_same_v<T, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<T>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<T, std::string>)
        return FieldKind::String;
    else if constexpr (std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                       std::is_same_v<T, Quat>)
        return FieldKind::Vector;
    else if constexpr (std::is_same_v<T, Color>)
        return FieldKind::Color;
    else if constexpr (detail::IsRef<T>::value || std::is_pointer_v<T>)
        return FieldKind::Ref;
    else if constexpr (std::is_same_v<T, EventList>)
        return FieldKind::Event;
    else if constexpr (detail::IsVector<T>::value)
        return FieldKind::List;
    else
        return FieldKind::Record;
}
// The count of JSON numbers, not of members: a Quat is stored as three Euler angles. Zero means
// that T is not a vector, which is how the codec picks its branch.
template <class T> constexpr int vectorSizeOf() {
    if constexpr (std::is_same_v<T, Vec2>)
        return 2;
    else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Quat>)
        return 3;
    else if constexpr (std::is_same_v<T, Vec4> || std::is_same_v<T, Color>)
        return 4;
    else
        return 0;
}

// ---- codecs -------------------------------------------------------------

template <class T> struct FieldCodec {
    // Shared assets have their own codecs; without them in sight a field would
    // silently be read as a record.
    static_assert(!detail::IsShared<T>::value, "include the header that defines this asset's field codec");
    static void read(T& out, const json& j, const FieldContext& ctx) {
        if constexpr (std::is_same_v<T, bool>) {
            if (j.is_boolean())
                out = j.get<bool>();
            else if (j.is_number())
                out = j.get<double>() != 0.0;
            else
                throw FieldError("expected true or false");
        } else if constexpr (std::is_enum_v<T>) {
            if (!j.is_number_integer())
                throw FieldError("expected an integer");
            out = static_cast<T>(j.get<long long>());
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number())
                throw FieldError("expected an integer");
            double d = j.get<double>();
            if (d != std::floor(d))
                throw FieldError("expected an integer, got a fraction");
            out = static_cast<T>(d);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (!j.is_number())
                throw FieldError("expected a number");
            out = static_cast<T>(j.get<double>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (j.is_string())
                out = j.get<std::string>();
            else if (j.is_number())
                out = j.dump();
            else
                throw FieldError("expected a string");
        } else if constexpr (vectorSizeOf<T>() > 0) {
            constexpr int n = vectorSizeOf<T>();
            if (!j.is_array() || (int(j.size()) != n && !(std::is_same_v<T, Color> && j.size() == 3)))
                throw FieldError("expected an array of " + std::to_string(n) + " numbers");
            float v[4] = {0, 0, 0, 1};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number())
                    throw FieldError("expected numbers in the array");
                v[i] = j[i].get<float>();
            }
            if constexpr (std::is_same_v<T, Vec2>)
                out = {v[0], v[1]};
            else if constexpr (std::is_same_v<T, Vec3>)
                out = {v[0], v[1], v[2]};
            else if constexpr (std::is_same_v<T, Vec4>)
                out = {v[0], v[1], v[2], v[3]};
            else if constexpr (std::is_same_v<T, Quat>)
                out = Quat::euler(v[0], v[1], v[2]);
            else
                out = Color{v[0], v[1], v[2], v[3]};
        } else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            if (j.is_null()) {
                out = nullptr;
                return;
            }
            GameObject* go = ctx.resolveObject ? ctx.resolveObject(j) : nullptr;
            if (!go)
                throw FieldError("reference to a missing object: " + j.dump());
            if constexpr (std::is_same_v<Target, GameObject>) {
                out = go;
            } else {
                Target* c = nullptr;
                if (j.is_object() && j.contains("component")) {
                    auto* any = go->getComponent(j["component"].get<std::string>());
                    c = dynamic_cast<Target*>(any);
                } else {
                    c = go->getComponent<Target>();
                }
                if (!c)
                    throw FieldError("object '" + go->name() + "' has no component of the field's type");
                out = c;
            }
        } else if constexpr (std::is_same_v<T, EventList>) {
            out.readBindings(j, ctx.resolveObject);
        } else if constexpr (detail::IsVector<T>::value) {
            using Elem = typename detail::IsVector<T>::Elem;
            if (!j.is_array())
                throw FieldError("expected a list");
            out.clear();
            out.reserve(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                Elem e{};
                try {
                    FieldCodec<Elem>::read(e, j[i], ctx);
                } catch (const FieldError& err) {
                    throw FieldError("[" + std::to_string(i) + "]: " + err.what());
                }
                out.push_back(std::move(e));
            }
        } else {
            RecordInfo* info = RecordRegistration<T>::info;
            if (!info)
                throw FieldError("record type is not registered");
            if (!j.is_object())
                throw FieldError("expected an object for record " + info->name);
            for (auto it = j.begin(); it != j.end(); ++it) {
                const FieldInfo* f = info->field(it.key());
                if (!f)
                    throw FieldError("unknown field '" + it.key() + "' of record " + info->name);
                try {
                    std::string bad = checkFieldValue(*f, it.value(), nullptr, nullptr);
                    if (!bad.empty())
                        throw FieldError(bad);
                    f->set(&out, it.value(), ctx);
                } catch (const FieldError& err) {
                    throw FieldError(it.key() + ": " + err.what());
                }
            }
        }
    }

    static json write(const T& v, const FieldContext& ctx) {
        if constexpr (std::is_same_v<T, bool>)
            return v;
        else if constexpr (std::is_enum_v<T>)
            return static_cast<long long>(v);
        else if constexpr (std::is_integral_v<T> || std::is_floating_point_v<T>)
            return v;
        else if constexpr (std::is_same_v<T, std::string>)
            return v;
        else if constexpr (std::is_same_v<T, Vec2>)
            return json::array({v.x, v.y});
        else if constexpr (std::is_same_v<T, Vec3>)
            return json::array({v.x, v.y, v.z});
        else if constexpr (std::is_same_v<T, Vec4>)
            return json::array({v.x, v.y, v.z, v.w});
        else if constexpr (std::is_same_v<T, Quat>) {
            // Written as Euler angles to match read, which rebuilds the rotation from three
            // numbers.
            Vec3 e = v.eulerAngles();
            return json::array({e.x, e.y, e.z});
        } else if constexpr (std::is_same_v<T, Color>)
            return json::array({v.r, v.g, v.b, v.a});
        else if constexpr (detail::IsRef<T>::value) {
            using Target = typename detail::IsRef<T>::Target;
            // The get call yields null for a destroyed target, so a dead reference is saved as
            // null and reads back as an empty one.
            auto* p = v.get();
            if (!p)
                return nullptr;
            const GameObject* go;
            if constexpr (std::is_same_v<Target, GameObject>)
                go = p;
            else
                go = p->gameObject();
            // The writer decides how the object is named; the component is added on top of that.
            // With no writer, a reference to a component registered as "Rigidbody" on the object
            // "Car" becomes an object with "ref" set to "Car" and "component" set to "Rigidbody".
            // If the writer already returned an object, the component key is added to it directly.
            json out = ctx.writeObject ? ctx.writeObject(go) : json(go->name());
            if constexpr (!std::is_same_v<Target, GameObject>) {
                if (!p->typeName().empty()) {
                    if (!out.is_object())
                        out = json{{"ref", out}};
                    out["component"] = p->typeName();
                }
            }
            return out;
        } else if constexpr (std::is_same_v<T, EventList>) {
            return v.writeBindings(ctx.writeObject);
        } else if constexpr (detail::IsVector<T>::value) {
            json arr = json::array();
            for (const auto& e : v)
                arr.push_back(FieldCodec<typename detail::IsVector<T>::Elem>::write(e, ctx));
            return arr;
        } else {
            RecordInfo* info = RecordRegistration<T>::info;
            json obj = json::object();
            if (info)
                for (auto& f : info->fields)
                    obj[f.name] = f.get(&v, ctx);
            return obj;
        }
    }
};

// Turns a member pointer into a field entry. The kind and sizes are fixed at compile time, and the
// two functions keep only the member pointer, so one entry serves every instance of Owner.
template <class Owner, class T> FieldInfo makeField(const std::string& name, T Owner::*member) {
    FieldInfo f;
    f.name = name;
    f.kind = fieldKindOf<T>();
    f.vectorSize = vectorSizeOf<T>();
    if constexpr (detail::IsVector<T>::value)
        f.elementKind = fieldKindOf<typename detail::IsVector<T>::Elem>();
    f.set = [member](void* obj, const json& j, const FieldContext& ctx) {
        FieldCodec<T>::read(static_cast<Owner*>(obj)->*member, j, ctx);
    };
    f.get = [member](const void* obj, const FieldContext& ctx) {
        return FieldCodec<T>::write(static_cast<const Owner*>(obj)->*member, ctx);
    };
    return f;
}

// Rules for the field registered last: ENG_FIELD(b, CollisionScore0).nonNegative();
template <class Builder> class FieldRuleSetters {
  public:
    Builder& runtime() {
        return set([](FieldRules& r) { r.runtime = true; });
    }
    Builder& required() {
        return set([](FieldRules& r) { r.required = true; });
    }
    Builder& atLeast(double v) {
        return set([v](FieldRules& r) { r.least = v; });
    }
    Builder& atMost(double v) {
        return set([v](FieldRules& r) { r.most = v; });
    }
    Builder& nonNegative() { return atLeast(0); }
    Builder& range(double lo, double hi) { return atLeast(lo).atMost(hi); }
    Builder& within(double bound) {
        return set([bound](FieldRules& r) { r.within = bound; });
    }
    Builder& indexInto(const std::string& list, bool noneAllowed = false) {
        return set([&](FieldRules& r) {
            r.indexInto = list;
            r.noneAllowed = noneAllowed;
        });
    }
    // 0..size: a position in a walk through the list (size once it is done).
    Builder& progressThrough(const std::string& list) {
        return set([&](FieldRules& r) {
            r.indexInto = list;
            r.pastEnd = true;
        });
    }

  private:
    template <class F> Builder& set(F&& f) {
        auto& self = static_cast<Builder&>(*this);
        if (!self.lastFields().empty())
            f(self.lastFields().back().rules);
        return self;
    }
};

template <class R> class RecordBuilder : public FieldRuleSetters<RecordBuilder<R>> {
  public:
    using Type = R;
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class T> RecordBuilder& field(const std::string& name, T R::*member) {
        info_.fields.push_back(makeField<R>(name, member));
        return *this;
    }
    std::vector<FieldInfo>& lastFields() { return info_.fields; }

  private:
    RecordInfo& info_;
};

namespace detail {
template <class A> using Bare = std::remove_cv_t<std::remove_reference_t<A>>;

// Produces the value for an operation's parameter, with const and reference stripped so that it
// can be held locally. A pointer parameter is read through a Ref, which brings the object lookup
// and component match along; null JSON therefore arrives as a null pointer, and the operation has
// to accept that.
template <class A> Bare<A> readArg(const json& j, const FieldContext& ctx) {
    using B = Bare<A>;
    if constexpr (std::is_pointer_v<B>) {
        using Target = std::remove_pointer_t<B>;
        Ref<Target> r;
        FieldCodec<Ref<Target>>::read(r, j, ctx);
        return r.get();
    } else {
        B v{};
        FieldCodec<B>::read(v, j, ctx);
        return v;
    }
}
} // namespace detail

template <class C> class TypeBuilder : public FieldRuleSetters<TypeBuilder<C>> {
  public:
    using Type = C;
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    std::vector<FieldInfo>& lastFields() { return info_.fields; }

    // `member` may belong to a base of C (a button's selectable fields, say).
    template <class T, class B> TypeBuilder& field(const std::string& name, T B::*member) {
        static_assert(std::is_base_of_v<B, C>, "field of an unrelated class");
        info_.fields.push_back(makeField<C>(name, static_cast<T C::*>(member)));
        return *this;
    }
    // A rule over several fields of a scene's starting values.
    template <class F> TypeBuilder& check(F&& fn) {
        info_.checks.push_back([fn = std::forward<F>(fn)](const Component& c) {
            return std::string(fn(static_cast<const C&>(c)));
        });
        return *this;
    }
    // A field served by a getter and a setter (transform placement, say).
    template <class T, class Get, class Set>
    TypeBuilder& property(const std::string& name, Get get, Set set) {
        FieldInfo f;
        f.name = name;
        f.kind = fieldKindOf<T>();
        f.vectorSize = vectorSizeOf<T>();
        f.set = [set](void* obj, const json& j, const FieldContext& ctx) {
            T v{};
            FieldCodec<T>::read(v, j, ctx);
            set(*static_cast<C*>(obj), v);
        };
        f.get = [get](const void* obj, const FieldContext& ctx) {
            return FieldCodec<T>::write(get(*static_cast<const C*>(obj)), ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // The class, result and argument types are deduced from the function pointer. Only non-const
    // member functions with no parameter or one parameter match the two overloads.
    template <class R, class B> TypeBuilder& op(const std::string& name, R (B::*fn)()) {
        return addOp<R>(name, false, FieldKind::Int, [fn](C& c, const json&, const FieldContext&) {
            return callAndWrap<R>([&] { return (c.*fn)(); });
        });
    }
    template <class R, class B, class A> TypeBuilder& op(const std::string& name, R (B::*fn)(A)) {
        using Bare = detail::Bare<A>;
        constexpr FieldKind kind = std::is_pointer_v<Bare> ? FieldKind::Ref : fieldKindOf<Bare>();
        return addOp<R>(name, true, kind, [fn](C& c, const json& arg, const FieldContext& ctx) {
            // The argument is converted before the call, so a value of the wrong kind throws
            // without the operation having started.
            auto value = detail::readArg<A>(arg, ctx);
            return callAndWrap<R>([&] { return (c.*fn)(value); });
        });
    }

  private:
    // A void function gives null JSON. Other results are written with an empty context, so a
    // returned Ref names its object by plain name instead of by path.
    template <class R, class F> static json callAndWrap(F&& f) {
        if constexpr (std::is_void_v<R>) {
            f();
            return nullptr;
        } else {
            return FieldCodec<detail::Bare<R>>::write(f(), FieldContext{});
        }
    }
    template <class R, class F>
    TypeBuilder& addOp(const std::string& name, bool hasArg, FieldKind kind, F&& f) {
        OpInfo o;
        o.name = name;
        o.hasArg = hasArg;
        o.argKind = kind;
        o.call = [f = std::forward<F>(f)](Component& c, const json& arg, const FieldContext& ctx) {
            return f(static_cast<C&>(c), arg, ctx);
        };
        info_.ops.push_back(std::move(o));
        return *this;
    }
    TypeInfo& info_;
};

// The on/off switch every component has, for types whose scenes set it.
template <class C> TypeBuilder<C>& enabledField(TypeBuilder<C>& b) {
    // The flag is changed through setEnabled, the same way code does it, instead of being written
    // directly.
    return b.template property<bool>(
        "enabled", [](const C& c) { return c.enabled(); }, [](C& c, bool on) { c.setEnabled(on); });
}

class Registry {
  public:
    static Registry& instance();

    // Registers component type C under `name` and returns a builder for its
    // fields and operations. Registering a name twice keeps the first and
    // counts as a start-up error (see problems()).
    template <class C> TypeBuilder<C> add(const std::string& name) {
        auto [it, fresh] = types_.try_emplace(name);
        TypeInfo& info = it->second;
        if (fresh) {
            info.name = name;
            if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>)
                info.create = [] { return std::unique_ptr<Component>(new C()); };
            info.hooks = hookBitsOf<C>();
            byTypeIndex_[typeid(C).name()] = &info;
        } else {
            registeredTwice(name);
            scratch_ = TypeInfo{};
            return TypeBuilder<C>(scratch_);
        }
        return TypeBuilder<C>(info);
    }
    template <class R> RecordBuilder<R> record(const std::string& name) {
        auto& info = records_[name];
        info.name = name;
        RecordRegistration<R>::info = &info;
        return RecordBuilder<R>(info);
    }
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* findByTypeId(const char* mangled) const;
    template <class C> const TypeInfo* typeOf() const { return findByTypeId(typeid(C).name()); }
    std::vector<std::string> typeNames() const;
    // Guard for the per-folder register functions, which may run twice in tests.
    bool once(const std::string& folder) { return onceDone_.insert({folder, true}).second; }
    // Registration mistakes (a type name taken twice); the app refuses to
    // start while there are any.
    const std::vector<std::string>& problems() const { return problems_; }
    void clearProblems() { problems_.clear(); }

  private:
    void registeredTwice(const std::string& name);
    std::map<std::string, TypeInfo, std::less<>> types_;
    std::map<std::string, RecordInfo, std::less<>> records_;
    std::map<std::string, TypeInfo*, std::less<>> byTypeIndex_;
    std::map<std::string, bool, std::less<>> onceDone_;
    std::vector<std::string> problems_;
    TypeInfo scratch_;
};

// Registers component type C under `name` through its own `static void
// reflect(TypeBuilder<C>&)`, which sits in C's .cpp beside the class.
// A type with no fields or operations of its own needs no reflect.
template <class C> void reflectType(Registry& r, const std::string& name) {
    auto builder = r.add<C>(name);
    // The test also finds an accessible reflect inherited from a base class, whose parameter must
    // then accept a TypeBuilder of C.
    if constexpr (requires { &C::reflect; })
        C::reflect(builder);
}
// The same for a plain record type with `static void reflect(RecordBuilder<R>&)`.
template <class R> void reflectRecord(Registry& r, const std::string& name) {
    // No test for reflect here: a record must define it, or the call does not compile.
    auto builder = r.record<R>(name);
    R::reflect(builder);
}

// Engine-side component types of the core (Transform).
void registerCore(Registry& r);

} // namespace eng

// A field or operation named after its member: the name a scene, a script or
// a UI binding uses is the member's own spelling and cannot drift from it.
#define ENG_FIELD(builder, member)                                                                           \
    (builder).field(#member, &std::remove_reference_t<decltype(builder)>::Type::member)
// The member must not be overloaded, because its address alone would not tell op which function is
// meant.
#define ENG_OP(builder, member)                                                                              \
    (builder).op(#member, &std::remove_reference_t<decltype(builder)>::Type::member)
// Registers a type under its own class name.
#define ENG_REFLECT(registry, Class) ::eng::reflectType<Class>(registry, #Class)
// For the few types whose scene name is not their class name.
#define ENG_REFLECT_AS(registry, Class, name) ::eng::reflectType<Class>(registry, name)
// The name given here appears in error messages; the codec finds the record by its C++ type.
#define ENG_RECORD(registry, Class) ::eng::reflectRecord<Class>(registry, #Class)
