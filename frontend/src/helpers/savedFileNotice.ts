/** What a screen tells the user once a file is saved: where it went (a path, or a download's name). */
export function savedFileNotice(where: string): string {
  return `Saved ${where}`;
}
