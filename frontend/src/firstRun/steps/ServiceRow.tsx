import type { ServiceDraft } from '../wizardModel';

interface ServiceRowProps {
  row: ServiceDraft;
  number: number;
  focusName: boolean;
  onChange: (row: ServiceDraft) => void;
}

type ServiceText = 'name' | 'category' | 'durationMinutes' | 'priceDollars';

/** One service of the menu; an unused row keeps its values but cannot be edited. */
export function ServiceRow({ row, number, focusName, onChange }: ServiceRowProps) {
  const disabled = !row.selected;
  const text = (key: ServiceText, label: string, inputMode?: 'numeric' | 'decimal') => (
    <input
      aria-label={label}
      autoFocus={key === 'name' && focusName}
      value={row[key]}
      inputMode={inputMode}
      disabled={disabled}
      onChange={(event) => onChange({ ...row, [key]: event.target.value })}
    />
  );
  return (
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
  );
}
