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
// Asynchronous: prepared on the calling thread, run on the worker pool.

#include <cstddef>
#include <string>
#include <vector>

#include "commands/router.h"
#include "util/json.h"

namespace tolvane::commands {

// The most calls one batch may hold. The page gathers its look-ups into
// batches of at most this many; more would keep one worker busy for long
// while the others wait.
inline constexpr std::size_t kMostBatchCalls = 250;

struct RepositoryCall {
  std::string operation;
  Json args;
};

// The calls of `calls`, in order; throws CommandRefused naming the first
// entry that is not a call, or the count when it is out of range.
std::vector<RepositoryCall> read_repository_calls(const CommandArguments& arguments);

CommandJob prepare_tolvane_repository_batch(const CommandArguments& arguments);

}  // namespace tolvane::commands
