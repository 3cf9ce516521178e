import { Plus } from 'lucide-react';
import type { ChargeKind } from '../repository/records';
import { asksTaxable, chargeFromDraft, chargeKinds, type ChargeDraft } from './chargeDraft';
import type { AddedCharge } from './checkoutTotals';
import { MoneyInput } from './MoneyInput';

interface AddChargeRowProps {
  draft: ChargeDraft;
  onDraftChange: (draft: ChargeDraft) => void;
  onAdd: (charge: AddedCharge) => void;
  onError: (sentence: string | undefined) => void;
}

export function AddChargeRow({ draft, onDraftChange, onAdd, onError }: AddChargeRowProps) {
  const change = (fields: Partial<ChargeDraft>) => onDraftChange({ ...draft, ...fields });
  const add = () => {
    const result = chargeFromDraft(draft);
    if ('error' in result) return onError(result.error);
    onAdd(result.charge);
    change({ description: '', amount: '' });
    onError(undefined);
  };
  return (
    <div className="checkout-add-charge">
      <select aria-label="Charge type" value={draft.kind} onChange={(event) => change({ kind: event.target.value as ChargeKind })}>
        {chargeKinds.map(([kind, label]) => (
          <option key={kind} value={kind}>
            {label}
          </option>
        ))}
      </select>
      {draft.kind === 'adjustment' && (
        <select
          aria-label="Adjustment direction"
          value={draft.direction}
          onChange={(event) => change({ direction: event.target.value as ChargeDraft['direction'] })}
        >
          <option value="charge">Additional charge</option>
          <option value="credit">Credit</option>
        </select>
      )}
      <input
        type="text"
        aria-label="Charge description"
        placeholder="Reason"
        value={draft.description}
        onChange={(event) => change({ description: event.target.value })}
      />
      <MoneyInput label="Charge amount" placeholder="0.00" value={draft.amount} onChange={(amount) => change({ amount })} />
      {asksTaxable(draft.kind) && (
        <label className="checkout-add-charge__taxable">
          <input type="checkbox" checked={draft.taxable} onChange={(event) => change({ taxable: event.target.checked })} />
          Taxable
        </label>
      )}
      <button type="button" className="button" onClick={add}>
        <Plus size={14} aria-hidden="true" /> Add
      </button>
    </div>
  );
}
