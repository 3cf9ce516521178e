import { useState } from 'react';
import { FirstRunWizard, type FirstRunWizardProps } from './FirstRunWizard';
import { createNativeFirstRunAdapter, type FirstRunRepository } from './nativeFirstRunAdapter';

interface NativeFirstRunWizardProps extends Omit<FirstRunWizardProps, 'adapter'> {
  repository: FirstRunRepository;
}

/** The setup of a new shop in the desktop window, written to the shop's database; fetched only while the shop is not set up. */
export function NativeFirstRunWizard({ repository, ...callbacks }: NativeFirstRunWizardProps) {
  const [adapter] = useState(() => createNativeFirstRunAdapter(repository));
  return <FirstRunWizard adapter={adapter} {...callbacks} />;
}
