import { formatCents, formatCentsForInput } from '../helpers/money';
import { tipForPercentage } from './checkoutTotals';
import { MoneyInput } from './MoneyInput';
import { noTip } from './useCheckoutForm';

const tipPercentages = [15, 20, 25];

interface TipSectionProps {
  serviceCents: number;
  tipText: string;
  onTipChange: (text: string) => void;
}

/** Suggested tips as shares of the services, or one typed by hand. */
export function TipSection({ serviceCents, tipText, onTipChange }: TipSectionProps) {
  return (
    <section className="checkout-section" aria-labelledby="checkout-tip-title">
      <div className="checkout-section__header">
        <div>
          <p className="panel__eyebrow">TIP</p>
          <h3 id="checkout-tip-title">Add gratuity</h3>
        </div>
      </div>
      <div className="checkout-tips">
        <button
          type="button"
          className={`checkout-tip${tipText === noTip ? ' active' : ''}`}
          aria-pressed={tipText === noTip}
          onClick={() => onTipChange(noTip)}
        >
          No tip
        </button>
        {tipPercentages.map((percentage) => {
          const tip = formatCentsForInput(tipForPercentage(serviceCents, percentage));
          return (
            <button
              key={percentage}
              type="button"
              className={`checkout-tip${tipText === tip && tipText !== noTip ? ' active' : ''}`}
              aria-label={`${percentage}%`}
              onClick={() => onTipChange(tip)}
            >
              <strong>{percentage}%</strong>
              <small>{formatCents(tipForPercentage(serviceCents, percentage))}</small>
            </button>
          );
        })}
        <MoneyInput className="checkout-tips__custom" label="Custom tip" placeholder="0.00" value={tipText} onChange={onTipChange} />
      </div>
    </section>
  );
}
