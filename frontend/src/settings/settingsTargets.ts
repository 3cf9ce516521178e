/** The places the Settings screen leads to; the route decides where each opens. */
export type SettingsTarget = 'staff' | 'services' | 'messages' | 'imports' | 'exports';
