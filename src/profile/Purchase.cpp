/*
 * Does the money arithmetic and stores the results in the profile. charge and credit work on plain
 * ints and touch no storage; purchase builds on the first and payOut on the second. purchase hands
 * back the Charge, so a caller that keeps its own copy of the balance can update it from there.
 */
#include "profile/Purchase.h"

#include <limits>

#include "platform/log/Log.h"

namespace profile {

Charge charge(int balance, int price) {
    if (balance < 0 || price < 0)
        return {Charge::Result::OutOfRange, balance};
    if (price > balance)
        return {Charge::Result::TooLittle, balance};
    return {Charge::Result::Paid, balance - price};
}

int credit(int balance, int amount) {
    if (amount <= 0)
        return balance;
    // Subtracting from the limit keeps the test itself from overflowing: 2147483000 plus 1000 is
    // held at 2147483647, because 2147483000 is above 2147482647.
    if (balance > std::numeric_limits<int>::max() - amount)
        return std::numeric_limits<int>::max();
    return balance + amount;
}

Charge purchase(const IntKey& balanceKey, int balance, int price, const WriteSet& grants, const char* what) {
    Charge c = charge(balance, price);
    if (c.result == Charge::Result::OutOfRange) {
        LOG_WARN("purchase of %s refused: balance %d under \"%s\", price %d (neither may be below 0)", what,
                 balance, balanceKey.name.c_str(), price);
        return c;
    }
    if (!c.paid())
        return c;
    WriteSet all;
    all.set(balanceKey, c.balance);
    // Grants hold variants, so visit recovers the value's type and builds a key of that same type;
    // the init capture is there because lambdas before C++20 cannot capture a structured binding.
    for (const auto& [k, v] : grants.writes())
        std::visit(
            [&, &key = k](const auto& x) {
                all.set(StoredKey<std::decay_t<decltype(x)>>{key, {}}, x);
            },
            v);
    all.apply();
    return c;
}

void payOut(const IntKey& key, int amount) {
    if (amount < 0) {
        LOG_WARN("award of %d to \"%s\" refused: awards are never below 0", amount, key.name.c_str());
        return;
    }
    write(key, credit(read(key), amount));
}

} // namespace profile
