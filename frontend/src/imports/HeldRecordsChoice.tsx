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
      detail: `The shop keeps the ${several} it holds; nothing from these rows is imported.`,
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
}

/** The rows whose records the shop already holds, each naming the record, and what the import does with all of them. */
export function HeldRecordsChoice({ entity, rows, choice, onChoose }: HeldRecordsChoiceProps) {
  const count = rows.length;
  const [one, several] = recordWordsOf(entity);
  return (
    <section className="held-records" aria-labelledby="held-records-title">
      <p className="page-eyebrow">ALREADY IN THE SHOP</p>
      <h3 id="held-records-title">
        {count === 1
          ? `1 row names ${withArticle(one)} the shop already holds`
          : `${countText(count)} rows name ${several} the shop already holds`}
      </h3>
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
