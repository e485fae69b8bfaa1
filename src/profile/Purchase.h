#pragma once
// Money: charging a price, paying out awards, and a purchase as one step.
#include "profile/Profile.h"

namespace profile {

struct Charge {
    enum class Result { Paid, TooLittle, OutOfRange };
    Result result = Result::OutOfRange;
    int balance = 0; // after the charge; unchanged unless paid
    bool paid() const { return result == Result::Paid; }
};

// Pure: a balance or price below 0 is out of range, a price above the
// balance is too little; otherwise the balance less the price.
Charge charge(int balance, int price);
// A balance plus an award, held at the int limit instead of wrapping; a
// negative award pays nothing.
int credit(int balance, int amount);

// Charges `price` from `balance` (the screen's view of the balance stored
// under `balanceKey`) and, when paid, stores the new balance and every grant
// as one batch: no crash can leave the item without the payment or the
// payment without the item. Out of range is logged once per call.
Charge purchase(const IntKey& balanceKey, int balance, int price, const WriteSet& grants, const char* what);

// Adds an award to the balance under `key`, saturating.
void payOut(const IntKey& key, int amount);

} // namespace profile
