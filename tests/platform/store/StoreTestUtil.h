/*
 * Compares a SaveStore with a plain map that serves as the truth, and produces the workloads that
 * exercise both. OpGen turns a seed into a sequence of Ops, and the two applyOp overloads carry
 * each one out on the map and on the store. diffStore then checks the store through its getters,
 * while readFile rebuilds a map from the SQLite file for sameModel. Float comparisons in these
 * checks go by bit pattern, so NaN and negative zero count as ordinary values.
 */
#pragma once
// Helpers shared by the profile store tests: temp folders, a reference
// model, a seeded operation generator and a direct reader of the file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/SaveStore.h"

namespace storetest {

using Value = eng::SaveStore::Value;
using Model = std::map<std::string, Value>;

// Owns a new folder for the lifetime of the object and deletes it with everything inside. Anything
// that has files open in it should be destroyed first.
class TempDir {
  public:
    TempDir() {
        std::string tmpl = "/tmp/store-test-XXXXXX";
        // mkdtemp overwrites the X characters in place, so it needs the string's own writable
        // buffer.
        char* p = ::mkdtemp(tmpl.data());
        if (p)
            path_ = p;
    }
    ~TempDir() {
        // With an error_code, file system errors during removal are not thrown out of the
        // destructor.
        std::error_code ec;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// Compares bits instead of using ==, which would call NaN unequal to itself and 0.0f equal to
// -0.0f. Here a NaN matches the same NaN and the two zeros differ.
inline bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline std::string show(const Value& v) {
    if (const int* i = std::get_if<int>(&v))
        return "int " + std::to_string(*i);
    // to_string prints six decimals, so a denormal shows as 0.000000 and two floats with different
    // bits can look alike.
    if (const float* f = std::get_if<float>(&v))
        return "float " + std::to_string(*f);
    return "string \"" + std::get<std::string>(v) + "\"";
}

// The type is part of the value: int 1 and float 1.0f differ. Index 0 is int, 1 is float and 2 is
// string.
inline bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index())
        return false;
    if (a.index() == 1)
        return sameFloat(std::get<float>(a), std::get<float>(b));
    return a == b;
}

// With equal sizes, finding every key of one map in the other is enough to prove that the key sets
// match.
inline bool sameModel(const Model& a, const Model& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [k, v] : a) {
        auto it = b.find(k);
        if (it == b.end() || !sameValue(v, it->second))
            return false;
    }
    return true;
}

// Describes how the store differs from the model over the given keys
// ("" when it matches): presence, and every typed read with a sentinel default.
inline std::string diffStore(const eng::SaveStore& store, const Model& model,
                             const std::vector<std::string>& keys) {
    // The getters return the given default for a missing key and for a wrong type, so these
    // unusual values make both cases visible.
    const int kIntDef = -424242;
    const float kFloatDef = -4242.5f;
    const std::string kStrDef = "<missing>";
    for (const std::string& k : keys) {
        auto it = model.find(k);
        bool has = it != model.end();
        if (store.hasKey(k) != has)
            return "key " + k + (has ? " missing from the store" : " should be absent");
        // Only the getter of the stored type should give the value. For a key holding int 5,
        // getInt must return 5, getFloat -4242.5 and getString "<missing>".
        int wantI = has && it->second.index() == 0 ? std::get<int>(it->second) : kIntDef;
        float wantF = has && it->second.index() == 1 ? std::get<float>(it->second) : kFloatDef;
        std::string wantS = has && it->second.index() == 2 ? std::get<std::string>(it->second) : kStrDef;
        if (store.getInt(k, kIntDef) != wantI)
            return "key " + k + ": getInt gave " + std::to_string(store.getInt(k, kIntDef));
        if (!sameFloat(store.getFloat(k, kFloatDef), wantF))
            return "key " + k + ": getFloat gave " + std::to_string(store.getFloat(k, kFloatDef));
        if (store.getString(k, kStrDef) != wantS)
            return "key " + k + ": getString gave " + store.getString(k, kStrDef);
    }
    return "";
}

inline std::vector<std::string> keyUniverse(int n) {
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("k" + std::to_string(i));
    return keys;
}

// One step of a seeded random workload.
struct Op {
    // A Clear carries no data: its key stays empty and its value keeps the variant's default.
    enum Kind { SetInt, SetFloat, SetString, Clear } kind;
    std::string key;
    Value value;
};

// Equal constructor arguments replay the same ops with a given standard library, so a failing seed
// can be run again. The distributions may give other sequences on another library.
class OpGen {
  public:
    OpGen(uint32_t seed, int keyCount, int clearOneIn)
        : rng_(seed), keys_(keyCount), clearOneIn_(clearOneIn) {}
    Op next() {
        Op op;
        // A clearOneIn of zero or less turns clears off.
        if (clearOneIn_ > 0 && pick(clearOneIn_) == 0) {
            op.kind = Op::Clear;
            return op;
        }
        op.key = "k" + std::to_string(pick(keys_));
        switch (pick(3)) {
        case 0:
            op.kind = Op::SetInt;
            // Covers the whole 32-bit range, negatives included: 4294967295 becomes -1.
            op.value = int(rng_());
            break;
        case 1: {
            op.kind = Op::SetFloat;
            // One float in eight comes from this table. The pick(7) below must match its length.
            const float specials[] = {0.0f, -0.0f, INFINITY, -INFINITY, NAN, 1e-45f, 3.4e38f};
            op.value =
                pick(8) == 0 ? specials[pick(7)] : std::uniform_real_distribution<float>(-1e6f, 1e6f)(rng_);
            break;
        }
        default: {
            op.kind = Op::SetString;
            // Lengths run from 0 to 39 and bytes from 0 to 255, so empty strings, embedded NULs
            // and invalid UTF-8 all occur.
            std::string s(pick(40), '\0');
            for (char& c : s)
                c = char(pick(256));
            op.value = s;
            break;
        }
        }
        return op;
    }

  private:
    // Both bounds are inclusive, hence n - 1. n must be at least 1, since 0 would wrap to the
    // largest uint32_t.
    uint32_t pick(uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng_); }
    std::mt19937 rng_;
    int keys_;
    int clearOneIn_;
};

inline void applyOp(const Op& op, Model& model) {
    if (op.kind == Op::Clear)
        model.clear();
    else
        model[op.key] = op.value;
}

// std::get throws if kind and value disagree, so a hand-made Op must set both to the same type.
inline void applyOp(const Op& op, eng::SaveStore& store) {
    switch (op.kind) {
    case Op::SetInt:
        store.setInt(op.key, std::get<int>(op.value));
        break;
    case Op::SetFloat:
        store.setFloat(op.key, std::get<float>(op.value));
        break;
    case Op::SetString:
        store.setString(op.key, std::get<std::string>(op.value));
        break;
    case Op::Clear:
        store.deleteAll();
        break;
    }
}

// A connection that leaves the file as found: no checkpoint at close. It is
// read-write because a read-only one cannot always recover the WAL index
// of a file whose writer was killed.
inline sqlite3* openAsFound(const std::string& path) {
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error and is not created. A failed open usually
    // still returns a handle holding the error, which the caller must close.
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (db) {
        // The call is variadic, so the unused out pointer is cast to the exact type this option
        // expects.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, static_cast<int*>(nullptr));
        // Waits up to two seconds for a lock held by another connection, such as the store's
        // writer, before giving up as busy.
        sqlite3_busy_timeout(db, 2000);
    }
    return db;
}

// Reads the file directly, outside the store (schema documented in
// StoreDatabase.h). Sets `error` when the file cannot be read.
inline Model readFile(const std::string& path, std::string* error = nullptr) {
    // Stays empty when the file cannot be opened or queried, which looks the same as an empty
    // profile unless the caller passes `error`.
    Model out;
    sqlite3* db = openAsFound(path);
    if (!db || sqlite3_errcode(db) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, ival, fval, sval FROM kv", -1, &q, nullptr) != SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(db);
        sqlite3_close(db);
        return out;
    }
    int rc;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        // SQLite returns a null pointer for a zero-length blob, hence the fallback to "". Taking
        // the length from column_bytes keeps embedded NULs.
        const char* k = static_cast<const char*>(sqlite3_column_blob(q, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(q, 0)));
        switch (sqlite3_column_int(q, 1)) {
        case 0:
            out[key] = int(sqlite3_column_int64(q, 2));
            break;
        case 1: {
            // A float is rebuilt from its bits in the integer column: 1065353216 is 0x3F800000,
            // which is 1.0f. This keeps NaN bits and the sign of zero.
            uint32_t bits = uint32_t(sqlite3_column_int64(q, 2));
            float f;
            std::memcpy(&f, &bits, sizeof f);
            out[key] = f;
            break;
        }
        default: {
            const char* s = static_cast<const char*>(sqlite3_column_blob(q, 4));
            out[key] = std::string(s ? s : "", size_t(sqlite3_column_bytes(q, 4)));
        }
        }
    }
    // Any end other than DONE is an error; the rows read before it are still returned.
    if (rc != SQLITE_DONE && error)
        *error = sqlite3_errmsg(db);
    // The statement must go first, because sqlite3_close refuses to close a connection that still
    // has one.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return out;
}

// "ok", or the first problem integrity_check reports.
inline std::string integrity(const std::string& path) {
    sqlite3* db = openAsFound(path);
    std::string verdict = "cannot open";
    if (db && sqlite3_errcode(db) == SQLITE_OK) {
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &q, nullptr) == SQLITE_OK) {
            // The column text is valid only until the statement is finalized, so it is copied into
            // the string before that.
            verdict = sqlite3_step(q) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(q, 0))
                                                    : sqlite3_errmsg(db);
            sqlite3_finalize(q);
        } else {
            verdict = sqlite3_errmsg(db);
        }
    }
    sqlite3_close(db);
    return verdict;
}

inline std::vector<std::string> linesContaining(const std::vector<std::string>& lines,
                                                const std::string& needle) {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.find(needle) != std::string::npos)
            out.push_back(l);
    return out;
}

inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines)
        s += l + "\n";
    return s;
}

inline std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // rfind with position 0 can match only at the start of the name. The prefix "p.db" also
        // finds "p.db-wal".
        if (name.rfind(prefix, 0) == 0)
            out.push_back(name);
    }
    return out;
}

} // namespace storetest
