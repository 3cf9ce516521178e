import type { ChangeEvent } from 'react';
import { WizardField } from '../WizardField';
import type { ShopDraft } from '../wizardModel';

interface ShopStepProps {
  shop: ShopDraft;
  onChange: (shop: ShopDraft) => void;
}

type ShopText = keyof ShopDraft;

const fields: ReadonlyArray<{
  key: ShopText;
  label: string;
  type?: string;
  inputMode?: 'numeric' | 'decimal' | 'tel' | 'email';
  autoComplete?: string;
  wide?: boolean;
}> = [
  { key: 'street', label: 'Street address', autoComplete: 'street-address', wide: true },
  { key: 'city', label: 'City', autoComplete: 'address-level2' },
  { key: 'state', label: 'State', autoComplete: 'address-level1' },
  { key: 'postalCode', label: 'ZIP code', inputMode: 'numeric', autoComplete: 'postal-code' },
  { key: 'phone', label: 'Business phone', type: 'tel', autoComplete: 'tel' },
  { key: 'email', label: 'Business email', type: 'email', autoComplete: 'email' },
  { key: 'taxRate', label: 'Default tax rate (%)', inputMode: 'decimal' },
];

export function ShopStep({ shop, onChange }: ShopStepProps) {
  const change = (key: ShopText) => (event: ChangeEvent<HTMLInputElement>) =>
    onChange({ ...shop, [key]: event.target.value });
  return (
    <div className="first-run-form-grid">
      <WizardField label="Shop name" htmlFor="first-run-shop-name" required wide>
        <input
          id="first-run-shop-name"
          value={shop.shopName}
          onChange={change('shopName')}
          autoComplete="organization"
          aria-required="true"
          autoFocus
        />
      </WizardField>
      {fields.map(({ key, label, type = 'text', inputMode, autoComplete, wide }) => (
        <WizardField key={key} label={label} htmlFor={`first-run-${key}`} wide={wide ?? false}>
          <input
            id={`first-run-${key}`}
            type={type}
            inputMode={inputMode}
            autoComplete={autoComplete}
            value={shop[key]}
            onChange={change(key)}
          />
        </WizardField>
      ))}
    </div>
  );
}
