// Service names as the repository compares them when it refuses a second
// service of the same name: white space trimmed from both ends (every Unicode
// White_Space character), then ASCII letters alike in either case, as the
// database's NOCASE collation folds them; other letters stay as they are.
const whiteSpace = '[\\t-\\r \\u0085\\u00a0\\u1680\\u2000-\\u200a\\u2028\\u2029\\u202f\\u205f\\u3000]';
const edgeWhiteSpace = new RegExp(`^${whiteSpace}+|${whiteSpace}+$`, 'g');

/** Equal for two names the repository counts as the same service name. */
export function serviceNameKey(name: string): string {
  return name.replace(edgeWhiteSpace, '').replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}
