#pragma once
// tolvane_repository_batch {calls: [{operation, args}, ...]}: several
// repository operations in one message from the page, so that a screen that
// looks up hundreds of records pays for one crossing of the bridge rather
// than one each. Every call runs exactly as tolvane_repository runs it (the
// same sign-in, permission and Service Admin rules, the same answers and
// sentences), one after another in the order given, and the answer is one
// array in the same order:
//
//   {"calls":[{"operation":"getClient","args":["c1"]},{"operation":"getPet","args":["p9"]}]}
//   -> [{"ok":true,"value":{...}},{"ok":false,"error":"<sentence>"}]
//
// A failed call answers its own sentence in its place and the others still
// run. A batch that is empty, holds more than kMostBatchCalls calls or has an
// entry that is not {operation: text, args: array} is refused whole with the
// shell's sentence, and nothing runs.
//
// The answer is bounded: once the answers written so far pass
// kBatchAnswerBudget bytes, every call after that answers
// kBatchBudgetSpentSentence in its place and does not run (a change it asks
// for is not made). The first call always runs, so a batch answers at most
// the budget plus one call's answer plus a sentence per call left.
//
// Asynchronous: prepared on the calling thread, run on the worker pool.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "commands/router.h"
#include "util/json.h"

namespace tolvane::commands {

// The most calls one batch may hold. The page gathers its look-ups into
// batches of at most this many; more would keep one worker busy for long
// while the others wait.
inline constexpr std::size_t kMostBatchCalls = 250;

// The bytes of answers after which a batch runs no further calls. Far above
// what the page's batches of look-ups answer (a few hundred records, or one
// whole-data snapshot beside them), far below what a batch of whole-data
// snapshots would hold.
inline constexpr std::size_t kBatchAnswerBudget = 64 * 1024 * 1024;

inline constexpr std::string_view kBatchBudgetSpentSentence =
    "Tolvane did not run this request: the requests sent with it already filled the answer. Try it again on its own.";

struct RepositoryCall {
  std::string operation;
  Json args;
};

// The calls of `calls`, in order; throws CommandRefused naming the first
// entry that is not a call, or the count when it is out of range.
std::vector<RepositoryCall> read_repository_calls(const CommandArguments& arguments);

CommandJob prepare_tolvane_repository_batch(const CommandArguments& arguments);

// The same with another budget, for tests that fill it with a few records.
CommandJob prepare_tolvane_repository_batch_within(const CommandArguments& arguments, std::size_t answer_budget);

}  // namespace tolvane::commands
