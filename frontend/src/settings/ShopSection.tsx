import { Store } from 'lucide-react';
import type { FormEvent } from 'react';
import { FormField } from '../components/FormField';
import type { Address } from '../repository/records';
import { SettingsCardHeading } from './SettingsCardHeading';
import { checkShopInformation } from './settingsChecks';
import type { SettingsPageControls } from './useSettingsPage';

export function ShopSection({ page }: { page: SettingsPageControls }) {
  const { settings, edit } = page;
  const editAddress = (changes: Partial<Address>) => edit({ address: { ...settings.address, ...changes } });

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
        <FormField label="Shop name" htmlFor="settings-shop-name" required span="full">
          <input
            id="settings-shop-name"
            value={settings.shopName}
            aria-required="true"
            onChange={(event) => edit({ shopName: event.target.value })}
          />
        </FormField>
        <FormField label="Street address" htmlFor="settings-shop-street" span="full">
          <input
            id="settings-shop-street"
            value={settings.address.street}
            onChange={(event) => editAddress({ street: event.target.value })}
          />
        </FormField>
        <FormField label="City" htmlFor="settings-shop-city">
          <input
            id="settings-shop-city"
            value={settings.address.city}
            onChange={(event) => editAddress({ city: event.target.value })}
          />
        </FormField>
        <FormField label="State" htmlFor="settings-shop-state">
          <input
            id="settings-shop-state"
            value={settings.address.state}
            onChange={(event) => editAddress({ state: event.target.value })}
          />
        </FormField>
        <FormField label="ZIP code" htmlFor="settings-shop-postal-code">
          <input
            id="settings-shop-postal-code"
            inputMode="numeric"
            value={settings.address.postalCode}
            onChange={(event) => editAddress({ postalCode: event.target.value })}
          />
        </FormField>
        <FormField label="Phone" htmlFor="settings-shop-phone">
          <input
            id="settings-shop-phone"
            type="tel"
            value={settings.phone}
            onChange={(event) => edit({ phone: event.target.value })}
          />
        </FormField>
        <FormField label="Email" htmlFor="settings-shop-email">
          <input
            id="settings-shop-email"
            type="email"
            value={settings.email}
            onChange={(event) => edit({ email: event.target.value })}
          />
        </FormField>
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
      <div className="settings-card__actions">
        <button type="submit" className="primary-button" disabled={page.saving}>
          {page.saving ? 'Saving…' : 'Save shop information'}
        </button>
      </div>
    </form>
  );
}
