import { BadgeDollarSign, Percent } from 'lucide-react';
import type { FormEvent } from 'react';
import { FormField } from '../components/FormField';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { PriceCheckCard } from '../services/pricing/PriceCheckCard';
import { PricingRulesCard } from '../services/pricing/PricingRulesCard';
import { SectionSaveButton } from './SectionSaveButton';
import { SettingsCardHeading } from './SettingsCardHeading';
import { readTaxText } from './settingsChecks';
import type { SettingsPageControls } from './useSettingsPage';

interface PricingSectionProps {
  page: SettingsPageControls;
  repository?: TolvaneRepository | undefined;
}

export function PricingSection({ page, repository }: PricingSectionProps) {
  const submit = (event: FormEvent) => {
    event.preventDefault();
    const reading = readTaxText(page.taxText);
    if ('error' in reading) return page.showError(reading.error);
    void page.save({ taxRateBasisPoints: reading.basisPoints }, 'Pricing settings saved.');
  };

  return (
    <>
      {repository === undefined ? (
        <section className="settings-card">
          <SettingsCardHeading
            icon={BadgeDollarSign}
            title="Service pricing rules"
            description="Pricing rules are managed through the application's business-data repository and are available in the desktop application."
          />
        </section>
      ) : (
        <>
          <PricingRulesCard />
          <PriceCheckCard />
        </>
      )}
      <form className="settings-card" noValidate onSubmit={submit}>
        <SettingsCardHeading
          icon={Percent}
          title="Default tax"
          description="Applied only to taxable services and charges. Prices are stored exactly in cents."
        />
        <div className="settings-form-grid">
          <FormField label="Tax rate (%)" htmlFor="settings-tax-rate">
            <input
              id="settings-tax-rate"
              inputMode="decimal"
              value={page.taxText}
              onChange={(event) => page.setTaxText(event.target.value)}
            />
          </FormField>
        </div>
        <SectionSaveButton label="Save pricing" saving={page.saving} />
      </form>
    </>
  );
}
