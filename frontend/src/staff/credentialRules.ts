// What the PIN and password dialogs accept before they ask the repository.

const longestPin = 8;

/** A PIN field keeps only the digits typed, at most eight of them. */
export function pinDigits(typed: string): string {
  return typed.replace(/\D/g, '').slice(0, longestPin);
}

/** A repeat that has text and differs from the first field. */
export function repeatDiffers(value: string, repeat: string): boolean {
  return repeat !== '' && repeat !== value;
}

export function pinReady(pin: string, repeat: string): boolean {
  return /^\d{4,8}$/.test(pin) && pin === repeat;
}

/** The repository trims the password and sets its own limits; this only keeps an obvious short one back. */
export function passwordReady(password: string, repeat: string): boolean {
  return password.trim().length >= 8 && password === repeat;
}
