import { useId } from 'react';
import type { ServiceDraft } from '../wizardModel';

interface ServiceRowProps {
  row: ServiceDraft;
  number: number;
  focusName: boolean;
  /** The sentence when an earlier selected row has the same name. */
  repeatedName: string | undefined;
  onChange: (row: ServiceDraft) => void;
}

type ServiceText = 'name' | 'category' | 'durationMinutes' | 'priceDollars';

/**
 * One service of the menu; an unused row keeps its values but cannot be edited.
 * A name that repeats an earlier row's gets its sentence on a line of its own.
 */
export function ServiceRow({ row, number, focusName, repeatedName, onChange }: ServiceRowProps) {
  const disabled = !row.selected;
  const sentenceId = useId();
  const text = (key: ServiceText, label: string, inputMode?: 'numeric' | 'decimal') => (
    <input
      aria-label={label}
      autoFocus={key === 'name' && focusName}
      value={row[key]}
      inputMode={inputMode}
      disabled={disabled}
      {...(key === 'name' && repeatedName !== undefined && { 'aria-invalid': true, 'aria-describedby': sentenceId })}
      onChange={(event) => onChange({ ...row, [key]: event.target.value })}
    />
  );
  return (
    <>
      <tr className={row.selected ? 'first-run-service-row selected' : 'first-run-service-row'}>
        <td>
          <input
            type="checkbox"
            aria-label={`Use service ${number}`}
            checked={row.selected}
            onChange={(event) => onChange({ ...row, selected: event.target.checked })}
          />
        </td>
        <td>{text('name', `Service ${number} name`)}</td>
        <td>{text('category', `Service ${number} category`)}</td>
        <td className="first-run-service-row__minutes">{text('durationMinutes', `Service ${number} minutes`, 'numeric')}</td>
        <td>
          <span className="money-cell">
            <span aria-hidden="true">$</span>
            {text('priceDollars', `Service ${number} price`, 'decimal')}
          </span>
        </td>
        <td>
          <input
            type="checkbox"
            aria-label={`Service ${number} taxable`}
            checked={row.taxable}
            disabled={disabled}
            onChange={(event) => onChange({ ...row, taxable: event.target.checked })}
          />
        </td>
      </tr>
      {repeatedName !== undefined && (
        <tr className="first-run-service-row__problem">
          <td colSpan={6}>
            <p id={sentenceId} className="form-field__error">
              {repeatedName}
            </p>
          </td>
        </tr>
      )}
    </>
  );
}
