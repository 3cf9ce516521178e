import { UserCheck } from 'lucide-react';
import { countText } from '../helpers/countText';
import type { ExistingClients, HeldClientRow } from '../repository/records';

const shownRows = 100;

const choices: readonly { value: ExistingClients; label: string; detail: string }[] = [
  {
    value: 'skip',
    label: 'Skip these rows',
    detail: 'The shop keeps the clients it holds; nothing from these rows is imported.',
  },
  {
    value: 'add',
    label: 'Add them as new clients',
    detail: 'Each row becomes another client beside the one the shop holds.',
  },
];

interface HeldClientsChoiceProps {
  rows: readonly HeldClientRow[];
  choice: ExistingClients;
  onChoose: (choice: ExistingClients) => void;
}

/** The clients rows whose people the shop already holds, each naming the client, and what the import does with all of them. */
export function HeldClientsChoice({ rows, choice, onChoose }: HeldClientsChoiceProps) {
  const count = rows.length;
  return (
    <section className="held-clients" aria-labelledby="held-clients-title">
      <p className="page-eyebrow">ALREADY IN THE SHOP</p>
      <h3 id="held-clients-title">
        {count === 1 ? '1 row names a client the shop already holds' : `${countText(count)} rows name clients the shop already holds`}
      </h3>
      <fieldset className="held-clients__choice">
        <legend>What should the import do with {count === 1 ? 'this row' : 'these rows'}?</legend>
        {choices.map(({ value, label, detail }) => (
          <div key={value} className="held-clients__option">
            <input
              type="radio"
              id={`existing-clients-${value}`}
              name="existing-clients"
              value={value}
              checked={choice === value}
              aria-describedby={`existing-clients-${value}-detail`}
              onChange={() => onChoose(value)}
            />
            <label htmlFor={`existing-clients-${value}`}>{label}</label>
            <span id={`existing-clients-${value}-detail`}>{detail}</span>
          </div>
        ))}
      </fieldset>
      <div className="held-clients__scroll" tabIndex={0} role="group" aria-label="Rows naming clients the shop already holds">
        <ul className="held-clients__rows">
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
