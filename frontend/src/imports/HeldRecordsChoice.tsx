import { UserCheck } from 'lucide-react';
import { countText } from '../helpers/countText';
import type { ExistingRecords, HeldRecordRow } from '../repository/records';
import { recordWordsOf } from '../importRules/importWords';
import type { ImportType } from '../importRules/importTypes';

const shownRows = 100;

function choicesFor(entity: ImportType): readonly { value: ExistingRecords; label: string; detail: string }[] {
  const [one, several] = recordWordsOf(entity);
  return [
    {
      value: 'skip',
      label: 'Skip these rows',
      detail: `The shop keeps the ${several} it holds; nothing from these rows is imported but the rows marked Add.`,
    },
    {
      value: 'add',
      label: `Add them as new ${several}`,
      detail: `Each row becomes another ${one} beside the one the shop holds.`,
    },
  ];
}

interface HeldRecordsChoiceProps {
  entity: ImportType;
  rows: readonly HeldRecordRow[];
  choice: ExistingRecords;
  onChoose: (choice: ExistingRecords) => void;
  /** Rows added one by one although the others are skipped. */
  rowsToAdd: readonly number[];
  onChooseRow: (sourceRow: number, add: boolean) => void;
}

/** "2 rows name clients the shop already holds; 1 row is the same as an earlier row of this file". */
function heldTitle(rows: readonly HeldRecordRow[], one: string, several: string): string {
  const inFile = rows.filter((row) => row.sameAsRow !== undefined).length;
  const inShop = rows.length - inFile;
  const parts = [];
  if (inShop === 1) parts.push(`1 row names ${withArticle(one)} the shop already holds`);
  if (inShop > 1) parts.push(`${countText(inShop)} rows name ${several} the shop already holds`);
  if (inFile === 1) parts.push('1 row is the same as an earlier row of this file');
  if (inFile > 1) parts.push(`${countText(inFile)} rows are the same as earlier rows of this file`);
  return parts.join('; ');
}

/** "ALREADY IN THE SHOP", "ALREADY IN THIS FILE", or both. */
function heldEyebrow(rows: readonly HeldRecordRow[]): string {
  const inFile = rows.some((row) => row.sameAsRow !== undefined);
  const inShop = rows.some((row) => row.sameAsRow === undefined);
  return inFile && inShop ? 'ALREADY IN THE SHOP OR THIS FILE' : inFile ? 'ALREADY IN THIS FILE' : 'ALREADY IN THE SHOP';
}

/**
 * The rows whose records the shop already holds (or an earlier row of the
 * file adds), each naming the record, what the import does with all of them,
 * and each one's own "Add" for the one newcomer among copies.
 */
export function HeldRecordsChoice({ entity, rows, choice, onChoose, rowsToAdd, onChooseRow }: HeldRecordsChoiceProps) {
  const count = rows.length;
  const [one, several] = recordWordsOf(entity);
  return (
    <section className="held-records" aria-labelledby="held-records-title">
      <p className="page-eyebrow">{heldEyebrow(rows)}</p>
      <h3 id="held-records-title">{heldTitle(rows, one, several)}</h3>
      <fieldset className="held-records__choice">
        <legend>What should the import do with {count === 1 ? 'this row' : 'these rows'}?</legend>
        {choicesFor(entity).map(({ value, label, detail }) => (
          <div key={value} className="held-records__option">
            <input
              type="radio"
              id={`existing-records-${value}`}
              name="existing-records"
              value={value}
              checked={choice === value}
              aria-describedby={`existing-records-${value}-detail`}
              onChange={() => onChoose(value)}
            />
            <label htmlFor={`existing-records-${value}`}>{label}</label>
            <span id={`existing-records-${value}-detail`}>{detail}</span>
          </div>
        ))}
      </fieldset>
      <div className="held-records__scroll" tabIndex={0} role="group" aria-label={`Rows naming ${several} the shop already holds`}>
        <ul className="held-records__rows">
          {rows.slice(0, shownRows).map(({ sourceRow, message }) => (
            <li key={sourceRow}>
              <UserCheck size={16} aria-hidden="true" />
              <span className="validation-issue__row">CSV row {sourceRow}</span>
              <span>{message}</span>
              <label className="held-records__add">
                <input
                  type="checkbox"
                  checked={choice === 'add' || rowsToAdd.includes(sourceRow)}
                  disabled={choice === 'add'}
                  aria-label={`Add CSV row ${sourceRow} as a new ${one}`}
                  onChange={(event) => onChooseRow(sourceRow, event.target.checked)}
                />
                <span>Add</span>
              </label>
            </li>
          ))}
        </ul>
      </div>
      {count > shownRows && (
        <p className="validation-issue-overflow">
          Showing {shownRows} of {countText(count)} rows. The import report lists every one.
        </p>
      )}
    </section>
  );
}

/** "a client", "an appointment". */
function withArticle(word: string): string {
  return `${/^[aeiou]/.test(word) ? 'an' : 'a'} ${word}`;
}
