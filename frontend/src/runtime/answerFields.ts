// Readers for records answered by native commands. The native side sends some
// records with snake_case keys, so each field is read under its camelCase key
// first and under the snake_case form when that is absent or null.
import { SentenceError } from '../helpers/failureSentence';

export type AnswerRecord = Record<string, unknown>;

export function snakeCaseKey(camelKey: string): string {
  return camelKey.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
}

/** Fails with "Tolvane received an invalid {recordName} response." unless the answer is an object. */
export function expectRecord(answer: unknown, recordName: string): AnswerRecord {
  if (typeof answer !== 'object' || answer === null || Array.isArray(answer)) {
    throw new SentenceError(`Tolvane received an invalid ${recordName} response.`);
  }
  return answer as AnswerRecord;
}

export function fieldValue(record: AnswerRecord, key: string): unknown {
  const camel = record[key];
  return camel === undefined || camel === null ? record[snakeCaseKey(key)] : camel;
}

function invalidValue(key: string): Error {
  return new SentenceError(`Tolvane received an invalid ${key} value.`);
}

function isMissing(value: unknown): value is null | undefined {
  return value === undefined || value === null;
}

export function readText(record: AnswerRecord, key: string): string {
  const value = fieldValue(record, key);
  if (typeof value !== 'string') throw invalidValue(key);
  return value;
}

export function readNumber(record: AnswerRecord, key: string): number {
  const value = fieldValue(record, key);
  if (typeof value !== 'number' || !Number.isFinite(value)) throw invalidValue(key);
  return value;
}

/** An optional text: absent or null is left out; present, it must be a text. */
export function readOptionalText(record: AnswerRecord, key: string): string | undefined {
  return isMissing(fieldValue(record, key)) ? undefined : readText(record, key);
}

/** An optional number: absent or null is left out; present, it must be a finite number. */
export function readOptionalNumber(record: AnswerRecord, key: string): number | undefined {
  return isMissing(fieldValue(record, key)) ? undefined : readNumber(record, key);
}
