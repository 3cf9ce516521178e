import { Store } from 'lucide-react';
import type { FormEvent, InputHTMLAttributes } from 'react';
import { FormField } from '../components/FormField';
import type { Address, ShopSettings } from '../repository/records';
import { SectionSaveButton } from './SectionSaveButton';
import { SettingsCardHeading } from './SettingsCardHeading';
import { checkShopInformation } from './settingsChecks';
import type { SettingsPageControls } from './useSettingsPage';

type ShopText = 'shopName' | 'phone' | 'email' | `address.${keyof Address}`;

interface ShopFieldSpec {
  field: ShopText;
  label: string;
  span?: 'full';
  input?: InputHTMLAttributes<HTMLInputElement>;
}

const shopFields: readonly ShopFieldSpec[] = [
  { field: 'shopName', label: 'Shop name', span: 'full', input: { 'aria-required': true } },
  { field: 'address.street', label: 'Street address', span: 'full' },
  { field: 'address.city', label: 'City' },
  { field: 'address.state', label: 'State' },
  { field: 'address.postalCode', label: 'ZIP code', input: { inputMode: 'numeric' } },
  { field: 'phone', label: 'Phone', input: { type: 'tel' } },
  { field: 'email', label: 'Email', input: { type: 'email' } },
];

function readField(settings: ShopSettings, field: ShopText): string {
  return field.startsWith('address.') ? settings.address[field.slice(8) as keyof Address] : settings[field as 'shopName'];
}

function changeOf(settings: ShopSettings, field: ShopText, value: string): Partial<ShopSettings> {
  return field.startsWith('address.')
    ? { address: { ...settings.address, [field.slice(8)]: value } }
    : { [field]: value };
}

export function ShopSection({ page }: { page: SettingsPageControls }) {
  const { settings } = page;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    const problem = checkShopInformation(settings);
    if (problem !== undefined) return page.showError(problem);
    const { shopName, address, phone, email } = settings;
    void page.save({ shopName, address, phone, email }, 'Shop information saved.');
  };

  return (
    <form className="settings-card" noValidate onSubmit={submit}>
      <SettingsCardHeading
        icon={Store}
        title="Shop information"
        description="Used on receipts, messages, and customer-facing documents."
      />
      <div className="settings-form-grid">
        {shopFields.map(({ field, label, span, input }) => {
          const id = `settings-shop-${field.replace('address.', '')}`;
          return (
            <FormField key={field} label={label} htmlFor={id} required={field === 'shopName'} span={span ?? 'half'}>
              <input
                {...input}
                id={id}
                value={readField(settings, field)}
                onChange={(event) => page.edit(changeOf(settings, field, event.target.value))}
              />
            </FormField>
          );
        })}
        {/* No settings update carries the logo path, so it is shown as stored and never edited here. */}
        <FormField label="Shop logo path" htmlFor="settings-shop-logo" span="full">
          <input
            id="settings-shop-logo"
            readOnly
            value={page.stored.logoPath ?? ''}
            placeholder="Choose a logo from installed Tolvane"
          />
        </FormField>
      </div>
      <SectionSaveButton label="Save shop information" saving={page.saving} showsSaving />
    </form>
  );
}
